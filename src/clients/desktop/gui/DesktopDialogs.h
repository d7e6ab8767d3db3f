#pragma once

#include <QPointer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "clients/desktop/gui/help/ManualDialog.h"
#include "clients/desktop/gui/help/ShortcutsDialog.h"

class QMenuBar;
class QWidget;

namespace kestrion {

class DesktopController;
class GameController;
class GameSetupPanel;

// The modal dialogs over the main window: a panel shown as a dialog, messages, the choice of
// a game file, the game setup and the about dialog. Each returns once the user closed it, with
// what the user chose, for the window to apply.
class DesktopDialogs {
public:
    DesktopDialogs(QWidget& window, DesktopController& controller);

    // Shows the panel in a modal dialog titled `title` and sized to the panel, and returns
    // when the panel closes the dialog. The dialog takes the panel over and deletes it. A
    // panel that has no way to close itself gets a Close button below it, for window managers
    // that draw no close button on a dialog (Esc closes every such dialog as well).
    enum class Closing { BY_PANEL, BY_CLOSE_BUTTON };
    void showPanel(QWidget* panel, const std::string& title, Closing closing = Closing::BY_PANEL);
    // A modal information message.
    void showMessage(const std::string& text);
    // A modal message with a warning icon, for something that did not work.
    void showWarning(const std::string& text);

    // A PGN file to load, or to save to; nothing when the user cancelled.
    std::optional<std::filesystem::path> chooseGameToLoad();
    std::optional<std::filesystem::path> chooseFileToSave();
    // Saving into a file of games that exists: add the game after its games, or put the game
    // in the file's place.
    enum class SaveInto { APPEND, REPLACE, CANCEL };
    SaveInto askAppendOrReplace(const std::filesystem::path& file);

    // The game setup for a new game from the default one, or for the settings of `current`:
    // the game the user started, null when the dialog was cancelled or could not be made.
    std::unique_ptr<GameController> setUpNewGame();
    std::unique_ptr<GameController> setUpGame(const GameController& current);
    void showAbout();
    // Help / Manual: the manual in a window beside the game (one, brought to the front when it
    // is open already).
    void showManual();
    ManualDialog* getManual() const { return manual_; }
    // Help / Keyboard shortcuts: every key of the window, made afresh from `menuBar`.
    void showShortcuts(const QMenuBar& menuBar);
    // After a change of language: the windows made from the table's texts that are open.
    void retranslate(const QMenuBar& menuBar);
    ShortcutsDialog* getShortcuts() const { return shortcuts_; }
    // The Engines dialog; its changes are saved as they are made.
    void showEngines();

private:
    std::unique_ptr<GameController> runSetup(GameSetupPanel* panel, const std::string& title);

    QWidget& window_;
    DesktopController& controller_;
    QPointer<ManualDialog> manual_;
    QPointer<ShortcutsDialog> shortcuts_;
};

}  // namespace kestrion
