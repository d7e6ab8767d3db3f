#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/desktop/widgets/VelPanel.h"
#include "engines/list/EngineChoice.h"

namespace kestrion {

class BoardPanel;
class DesktopController;
class GameController;
class Player;
class PlayerEngine;

// Sets up a game: for each side a human or an engine player, the humans' names, which engine
// of the window's list plays (built-in or outside) at which level, each engine's settings, and (for
// a new game) the starting position as a FEN text, with a preview of the position. It works on a
// copy of the game controller it was opened on and hands the copy to its start action only when the
// game is started, so cancelling leaves the running game untouched. A FEN that is refused is said
// so, with the reason, in a message.
class GameSetupPanel : public VelPanel {
public:
    static constexpr int WIDTH = 588;
    static constexpr int HEIGHT = 388;

    // Opened for a new game, the start button reads "Start new game" and the FEN button
    // replaces the position; opened on the running game it reads "Continue game" and the
    // position cannot be replaced. Throws VelResourcesException when the translations or
    // the piece picture cannot be read.
    // `desktop` provides the players and the translations.
    GameSetupPanel(const GameController& controller, bool newGame, DesktopController& desktop,
                   QWidget* parent = nullptr);
    ~GameSetupPanel() override;

    // Receives the set-up game when the user starts it.
    void setStartAction(std::function<void(std::unique_ptr<GameController>)> action) {
        startAction_ = std::move(action);
    }

    // The time controls offered, in the PGN tag's syntax, before the custom one: none, then
    // 1+0, 3+2, 5+3, 10+5, 15+10 and 40 moves in 90 minutes + 30 s.
    static const std::vector<std::string>& timeControlPresets();

    // The strength levels offered for a built-in engine that has them, strongest first: the
    // Elo and the translation key of the name; Elo 0 is full strength. An outside engine
    // offers the levels its own options allow (OutsideEngineLevels), found out by starting
    // it once when it is first shown here.
    struct Level {
        int elo;
        const char* key;
    };
    static const std::vector<Level>& levels();

    // The controller being set up (the copy).
    const GameController& getGameController() const { return *gameController_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The widgets of one side; black's row is at the top, white's at the bottom.
    struct Side {
        bool white;
        QButtonGroup* kind;
        QPushButton* human;
        QPushButton* engine;
        QLineEdit* name;
        QPushButton* engineSettings;
        QComboBox* engineChoice;
        QComboBox* level;
    };

    void buildSide(Side& side, const char* labelText, const char* labelKey, int y);
    void buildEngineChoice(Side& side, const char* labelText, const char* labelKey, int y);
    void buildFenRow(bool newGame);
    void buildTimeControl(bool newGame);
    // The time control the widgets give, in the PGN tag's syntax; no value (with a message
    // saying so) when the custom text is not one.
    std::optional<std::string> chosenTimeControl();
    void buildStartRow(bool newGame);
    void refresh();
    void refreshSide(Side& side);
    // The level list for the side's engine, the player's level chosen.
    void refreshLevel(Side& side, const PlayerEngine* player, bool levelled);
    void placeLevel(Side& side);
    void askForLevels(const OutsideEngine& entry);
    // The list entry the side's engine player was made from; -1 for a human side.
    int choiceIndexOf(const Player& player) const;
    const Player& playerOf(const Side& side) const;
    void setPlayerOf(const Side& side, std::unique_ptr<Player> player);

    void humanSelected(Side& side);
    void engineSelected(Side& side);
    void engineSettingsInvoked(Side& side);
    void engineChosen(Side& side, int index);
    void levelChosen(Side& side, int index);
    // Applies the FEN field's text; false (with a message saying why) when it is refused.
    bool applyFen();
    void fenInvoked();
    void startInvoked();
    void cancelInvoked();

    DesktopController& desktop_;
    // The engines offered, as the list was when the panel opened.
    std::vector<EngineChoice> choices_;
    std::function<void(std::unique_ptr<GameController>)> startAction_;
    bool newGame_;
    std::unique_ptr<GameController> gameController_;
    Side black_{false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    Side white_{true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    BoardPanel* preview_ = nullptr;
    QPushButton* fenButton_ = nullptr;
    QLineEdit* fenField_ = nullptr;
    QComboBox* timeControlChoice_ = nullptr;
    QLineEdit* timeControlField_ = nullptr;
};

}  // namespace kestrion
