#pragma once

#include <QPointer>
#include <optional>
#include <string>

#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "game/GameControllerResult.h"
#include "lib/widgets/VelMainWindow.h"

class QMdiArea;
class QMdiSubWindow;

namespace kestrion {

class DesktopController;
class MoveInput;
class VelMenuBar;

// The main window: an 800 x 800 window whose desktop area holds the board, the engine and the
// history windows, with the File, Game and Help menus. The desktop controller changes what
// the user sees only through the notifications below; they run on the window thread (the
// controller hands engine results over to it).
class Desktop : public VelMainWindow {
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 800;

    explicit Desktop(DesktopController& controller, QWidget* parent = nullptr);

    // User actions.
    void newGameInvoked();
    void gameSettingsInvoked();
    void loadGameInvoked();
    void saveGameInvoked();
    void takeMoveBackInvoked();
    void aboutInvoked();
    // The Quit item and the window's close button.
    void closeDesktop();
    void enterMove(const MoveInput& moveInput);
    bool isPromotionMove(const MoveInput& moveInput);
    void moveNowInvoked();

    // Shows the panel in a modal dialog owned by this window, titled `title` and sized to the
    // panel, and returns when the panel closes the dialog. The dialog takes the panel over
    // and deletes it.
    void showPanelAsDialog(QWidget* panel, const std::string& title);
    // A modal information message over this window.
    void showMessage(const std::string& text);

    // Notifications of the desktop controller.
    void newGameStarted();
    void gameLoaded();
    void openInterface();
    void closeInterface();
    void engineIsComputing();
    void enteredMoveAcceptedHumanTurn();
    void enteredMoveAcceptedEngineTurn();
    void enteredMoveRejected();
    void notifyComputeNextMoveFinished(const GameControllerResult& result);
    void notifyComputeNextMoveDepthFinished(const GameControllerResult& result);
    void moveTakenBack();
    void announceGameEnd(const std::string& text);
    void updateHistory();

    BoardFrame* getCurrentBoardFrame() const { return currentBoardFrame_; }
    EngineFrame* getCurrentEngineFrame() const { return currentEngineFrame_; }
    HistoryFrame* getCurrentHistoryFrame() const { return currentHistoryFrame_; }
    QMdiArea* getDesktopPane() const { return desktopPane_; }
    VelMenuBar* getVelMenuBar() const { return menuBar_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void showBoardFrame();
    void showEngineFrame();
    void showHistoryFrame();
    void addInternalFrame(QMdiSubWindow* frame, int x, int y);
    void showCurrentPosition();
    void showLastMove();

    DesktopController& controller_;
    QMdiArea* desktopPane_;
    VelMenuBar* menuBar_ = nullptr;
    QPointer<BoardFrame> currentBoardFrame_;
    QPointer<EngineFrame> currentEngineFrame_;
    QPointer<HistoryFrame> currentHistoryFrame_;
    bool closing_ = false;
};

}  // namespace kestrion
