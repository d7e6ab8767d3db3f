#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/engine/AnalysisFrame.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "clients/desktop/widgets/VelMainWindow.h"
#include "control/GameControllerResult.h"
#include "model/board/Board.h"

class QAction;
class QLabel;
class QTimer;
class QMdiArea;
class QMdiSubWindow;

namespace kestrion {

class DesktopAnalysis;
class DesktopController;
class DesktopGame;
class Game;
class GameController;
class MoveInput;
class VelMenuBar;

// The main window: an 800 x 800 window whose desktop area holds the board, the engine and the
// history windows, with the File, Edit, Game, Window and Help menus and a status bar that says
// whose move it is. The game (DesktopGame) changes what the user sees only through the
// notifications below; they run on the window thread.
//
// Besides playing, the window can show earlier positions of the game (Left, Right, Home,
// End, or a click on a move in the history) without changing the game: moves are entered only
// at the current position, and a click on the board while an earlier one is shown returns to
// it.
class Desktop : public VelMainWindow {
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 800;

    explicit Desktop(DesktopController& controller, QWidget* parent = nullptr);
    // The analysis stops first.
    ~Desktop() override;

    // The game whose actions the menus and the board reach; null while there is none.
    void setGame(DesktopGame* game) { game_ = game; }

    // User actions.
    void newGameInvoked();
    void gameSettingsInvoked();
    void loadGameInvoked();
    void saveGameInvoked();
    void takeMoveBackInvoked();
    void makeNextMoveInvoked();
    void resignInvoked();
    void offerDrawInvoked();
    void abortGameInvoked();
    void hintInvoked();
    // Game / Analyse: Kestrion Pro analyses the shown position in its own window, three lines
    // and a bar beside the board, and follows the board; again: the analysis ends.
    void analyseInvoked();
    bool isAnalysing() const { return analysis_ != nullptr; }
    AnalysisFrame* getAnalysisFrame() const { return analysisFrame_; }
    void flipBoardInvoked();
    void aboutInvoked();
    void copyGameInvoked();
    void copyPositionInvoked();
    void pasteInvoked();
    // The Quit item and the window's close button.
    void closeDesktop();
    void enterMove(const MoveInput& moveInput);
    bool isPromotionMove(const MoveInput& moveInput);
    void moveNowInvoked();

    // Earlier positions: ply 0 is the game's first position; no value is the current one.
    void showPly(std::optional<int> ply);
    std::optional<int> getShownPly() const { return shownPly_; }
    void stepBack();
    void stepForward();

    // Shows the panel in a modal dialog owned by this window, titled `title` and sized to the
    // panel, and returns when the panel closes the dialog. The dialog takes the panel over
    // and deletes it.
    void showPanelAsDialog(QWidget* panel, const std::string& title);
    // A modal information message over this window.
    void showMessage(const std::string& text);
    // A modal message with a warning icon, for something that did not work.
    void showWarning(const std::string& text);
    // The translation of `key`.
    std::string translate(const std::string& key) const;

    // Notifications of the game.
    void newGameStarted();
    void gameLoaded();
    void openInterface();
    void closeInterface();
    void engineIsComputing();
    void enteredMoveAcceptedHumanTurn();
    void enteredMoveAcceptedEngineTurn();
    void enteredMoveRejected(const MoveInput& moveInput);
    void notifyComputeNextMoveFinished(const GameControllerResult& result);
    void notifyComputeNextMoveDepthFinished(const GameControllerResult& result);
    // The engine gave no move, or none could be started: says why.
    void engineFailed(const std::string& reason);
    void moveTakenBack();
    // A computation was stopped and its answer dropped.
    void engineStopped();
    void announceGameEnd(const std::string& text);
    // The engine's suggestion for the human: marked on the board and named in the status bar.
    void showHint(const GameControllerResult& result);
    // A note in the status bar until the next move.
    void showStatusNote(const std::string& note) { setStatusNote(note); }
    void updateHistory();
    // The clocks of a timed game show what is left, and a fallen flag ends the game.
    void updateClocks();

    // The white player's name, "   -   " and the black player's name.
    std::string getPlayersTitle();
    std::string getStatusText() const;
    bool isBoardFlipped() const { return flipped_; }
    // The next game shows the board this way round whoever plays it: the first game of a
    // start keeps the side the last session ended with.
    void keepOrientationForNextGame(bool flipped) {
        flipped_ = flipped;
        keepOrientation_ = true;
    }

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
    void reopenBoardFrame();
    void reopenEngineFrame();
    void reopenHistoryFrame();
    void addInternalFrame(QMdiSubWindow* frame, int x, int y);
    void showCurrentPosition();
    void showLastMove();
    void refreshBoard();
    // The history marks the move of the position the board shows.
    void markShownMove();
    void updateStatus();
    void setStatusNote(const std::string& note);
    void applyFlip();
    // The analysis follows the position the board shows.
    void followWithAnalysis();
    void showAnalysis(const GameControllerResult& result, bool whiteToMove);
    void stopAnalysis();
    // Whether White is to move in the position the engine computes (or computed) on.
    bool whiteAtComputation() const;
    // The live game: only while the engine does not compute.
    GameController* liveGame() const;
    // The game as the window may read it at any time.
    const Game* readableGame() const;

    DesktopController& controller_;
    DesktopGame* game_ = nullptr;
    QMdiArea* desktopPane_;
    VelMenuBar* menuBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QAction* flipAction_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    QAction* analyseAction_ = nullptr;
    std::unique_ptr<DesktopAnalysis> analysis_;
    QPointer<AnalysisFrame> analysisFrame_;
    QPointer<BoardFrame> currentBoardFrame_;
    QPointer<EngineFrame> currentEngineFrame_;
    QPointer<HistoryFrame> currentHistoryFrame_;
    bool closing_ = false;
    bool interfaceOpen_ = false;
    bool flipped_ = false;
    bool keepOrientation_ = false;
    std::optional<int> shownPly_;
    // A note that overrides the usual status until the next move (an illegal move, an
    // engine failure, the end of the game).
    std::string statusNote_;
    // The position the engine computes on, read when it started: the live game is the
    // engine's until its answer arrives.
    std::string fenAtComputation_;
    Board boardAtComputation_;
    int colorAtComputation_ = COLOR_WHITE;
};

}  // namespace kestrion
