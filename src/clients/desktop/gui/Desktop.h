#pragma once

#include <optional>
#include <string>

#include "clients/desktop/gui/AnalysisDisplay.h"
#include "clients/desktop/gui/ClockDisplay.h"
#include "clients/desktop/gui/DesktopDialogs.h"
#include "clients/desktop/gui/DesktopMenus.h"
#include "clients/desktop/gui/GameActions.h"
#include "clients/desktop/gui/InnerWindows.h"
#include "clients/desktop/gui/PositionStepper.h"
#include "clients/desktop/gui/StatusLine.h"
#include "clients/desktop/gui/analysis/GameAnalysisDisplay.h"
#include "clients/desktop/gui/sound/GameSounds.h"
#include "clients/desktop/widgets/VelMainWindow.h"
#include "control/GameControllerResult.h"

class QMdiArea;

namespace kestrion {

class DesktopController;
class DesktopGame;
class Game;
class GameController;
class MoveInput;
class VelMenuBar;

// The main window: a window (at least 800 x 800 where the screen has room) whose desktop area
// holds the board, the engine and the history windows, laid out to fill it, with the File, Edit,
// Game, Window and Help menus and a status bar that says whose move it is. The game (DesktopGame)
// changes what the user sees only through the notifications below; they run on the window thread.
//
// Besides playing, the window can show earlier positions of the game (Left, Right, Home,
// End, or a click on a move in the history) without changing the game; a move entered there
// steps along the game's line or begins a variation.
//
// The window owns its parts and wires them together: the menus (DesktopMenus) and the
// commands on the game they reach (GameActions), the inner windows at their places
// (InnerWindows), the shown position (PositionStepper), the status line, the clocks, the
// dialogs and the analysis. The notifications and user actions below say
// which parts hear of what.
class Desktop : public VelMainWindow {
public:
    // The least size of a window never placed before (WindowPlacement::firstStartSize).
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 800;

    explicit Desktop(DesktopController& controller, QWidget* parent = nullptr);
    // The analysis stops first.
    ~Desktop() override;

    // The game whose actions the menus and the board reach; null while there is none.
    void setGame(DesktopGame* game);

    // User actions of the window (those on the game are GameActions').
    // Game / Analyse: one or two analysers, each on the engine its pane chooses, analyse the
    // shown position in their own window, with a bar beside the board, and follow the board;
    // again: the analysis ends.
    void analyseInvoked();
    bool isAnalysing() const { return analysis_.isRunning(); }
    AnalysisFrame* getAnalysisFrame() const { return windows_.getAnalysisFrame(); }
    AnalysisDisplay& getAnalysis() { return analysis_; }
    // Game / Analyse whole game...: an engine judges every move of the game's main line.
    void analyseGameInvoked() { gameAnalysis_.invoked(); }
    GameAnalysisDisplay& getGameAnalysis() { return gameAnalysis_; }
    void flipBoardInvoked();
    void aboutInvoked();
    // Help / Manual and Help / Keyboard shortcuts: each in a window beside the game.
    void manualInvoked();
    void shortcutsInvoked();
    ManualDialog* getManual() const { return dialogs_.getManual(); }
    ShortcutsDialog* getShortcuts() const { return dialogs_.getShortcuts(); }
    // Game / Engines...: the dialog of the window's engines.
    void enginesInvoked();
    // Edit / Preferences...: the look of the board, the clock start and the language; each
    // change shows at once (preferencesChanged).
    void preferencesInvoked();
    void preferencesChanged();
    // Every text of the window in the language chosen now.
    void retranslate();
    // The Quit item and the window's close button.
    void closeDesktop();
    void enterMove(const MoveInput& moveInput);
    bool isPromotionMove(const MoveInput& moveInput);
    // The Window menu: a window the user closed comes back with what it showed; an open one
    // comes to the front.
    void reopenBoardFrame();
    void reopenEngineFrame();
    void reopenHistoryFrame();
    // Window / Reset layout: the board, engine and history windows open, in their normal
    // state, laid out to fill the window as at the first start.
    void resetLayoutInvoked();
    // Where the inner windows stand, laid out or as the player arranged them.
    InnerLayout& getInnerLayout() { return windows_.getLayout(); }
    // Brings the game list of the last file of many games to the front, while it is open.
    void reopenGameListFrame();
    // Game / Type a move: the board comes to the front with the focus in its move box.
    void focusMoveBox();
    // The list of a game file's games (GameListFrame); `openGame` hears a double click.
    GameListFrame& openGameListFrame(GameListFrame::OpenGame openGame) {
        return windows_.openGameListFrame(std::move(openGame));
    }
    GameListFrame* getGameListFrame() const { return windows_.getGameListFrame(); }
    GameFiles& getGameFiles() { return actions_.getFiles(); }

    // Earlier positions: ply 0 is the game's first position; no value is the current one.
    void showPly(std::optional<int> ply) { stepper_.showPly(ply); }
    std::optional<int> getShownPly() const { return stepper_.getShownPly(); }
    void stepBack() { stepper_.stepBack(); }
    // The edits of the move that led to the shown position (Edit menu and its keys); nothing
    // before the first move.
    enum class MoveEdit { COMMENT, PROMOTE, DELETE, GLYPH };
    void editShownMove(MoveEdit edit, int glyph = 0);
    void stepForward() { stepper_.stepForward(); }

    // Shows the panel in a modal dialog owned by this window, titled `title` and sized to the
    // panel, and returns when the panel closes the dialog. The dialog takes the panel over
    // and deletes it.
    void showPanelAsDialog(QWidget* panel, const std::string& title) {
        dialogs_.showPanel(panel, title);
    }
    // A modal information message over this window.
    void showMessage(const std::string& text) { dialogs_.showMessage(text); }
    // A modal message with a warning icon, for something that did not work.
    void showWarning(const std::string& text) { dialogs_.showWarning(text); }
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
    // After an engine's search failed: a dialog says why and offers the game's set-up, where
    // another engine can take the side and the game goes on from its position.
    void offerAnotherEngine(const std::string& reason);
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
    void updateClocks() { clocks_.update(); }

    // The white player's name, "   -   " and the black player's name.
    std::string getPlayersTitle();
    std::string getStatusText() const { return status_.getText(); }
    bool isBoardFlipped() const { return flipped_; }
    // The next game shows the board this way round whoever plays it: the first game of a
    // start keeps the side the last session ended with.
    void keepOrientationForNextGame(bool flipped) {
        flipped_ = flipped;
        keepOrientation_ = true;
    }

    BoardFrame* getCurrentBoardFrame() const { return windows_.getBoardFrame(); }
    EngineFrame* getCurrentEngineFrame() const { return windows_.getEngineFrame(); }
    HistoryFrame* getCurrentHistoryFrame() const { return windows_.getHistoryFrame(); }
    QMdiArea* getDesktopPane() const { return windows_.getPane(); }
    VelMenuBar* getVelMenuBar() const { return menus_.getMenuBar(); }
    const GameSounds& getSounds() const { return sounds_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showBoardFrame();
    void showEngineFrame();
    void showHistoryFrame();
    void updateStatus();
    void setStatusNote(const std::string& note);
    void applyFlip();
    // The analysis follows the position the board shows.
    void followWithAnalysis();
    // The graph below the board shows the game's evaluations and the position shown.
    void showEvalGraph();
    // Whether White is to move in the position the engine computes (or computed) on.
    bool whiteAtComputation() const { return stepper_.whiteAtComputation(); }
    // The live game: only while the engine does not compute.
    GameController* liveGame() const;
    // The game as the window may read it at any time.
    const Game* readableGame() const;

    DesktopController& controller_;
    DesktopGame* game_ = nullptr;
    InnerWindows windows_;
    StatusLine status_;
    DesktopDialogs dialogs_;
    PositionStepper stepper_;
    GameActions actions_;
    DesktopMenus menus_;
    ClockDisplay clocks_;
    GameSounds sounds_;
    // Declared last, so that the analysis stops before anything it shows on goes.
    AnalysisDisplay analysis_;
    // After the analysis: it ends before anything it writes on goes.
    GameAnalysisDisplay gameAnalysis_;
    bool closing_ = false;
    bool flipped_ = false;
    bool keepOrientation_ = false;
};

}  // namespace kestrion
