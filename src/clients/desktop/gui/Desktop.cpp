/*
 * Joins one game to the main window: actions of the user go to the game, and the game's
 * notifications come back as updates of the inner windows, status line, sounds and analysis.
 * setGame() hands the same game pointer to the stepper, the actions and the clocks, and null
 * stands for no game. The inner windows can be closed while a game goes on, so their frames are
 * looked up at each use and tested for null. The stepper holds the ply shown when the board is at
 * an earlier position, and moves, edits and analysis take their position from it.
 */
#include "clients/desktop/gui/Desktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/AccessibleNames.h"
#include "clients/desktop/gui/analysis/EvalGraph.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/board/EvalBar.h"
#include "clients/desktop/gui/board/MoveBox.h"
#include "clients/desktop/gui/preferences/BoardLook.h"
#include "clients/desktop/gui/preferences/PreferencesDialog.h"
#include "control/player/PlayerEngine.h"
#include "framework/KestrionException.h"
#include "framework/logging/Logger.h"
#include "model/game/Game.h"
#include "model/move/MoveInput.h"
#include "model/move/MoveTools.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.Desktop");
    return logger;
}

// Decides by the object's dynamic type: a player that is neither a PlayerEngine nor derived from
// one counts as human.
bool isEngine(const Player& player) {
    return dynamic_cast<const PlayerEngine*>(&player) != nullptr;
}

}  // namespace

Desktop::Desktop(DesktopController& controller, QWidget* parent)
    : VelMainWindow("Kestrion", "ApplicationTitle", parent),
      controller_(controller),
      windows_(controller),
      status_(*statusBar(), controller),
      dialogs_(*this, controller),
      stepper_(windows_,
               [this] {
                   // Brings up to date what depends on the ply on the board: the status text, the
                   // running analysers and the mark in the evaluation graph.
                   updateStatus();
                   followWithAnalysis();
                   showEvalGraph();
               }),
      actions_(controller, dialogs_, stepper_),
      menus_(*this, actions_),
      clocks_(controller, windows_),
      sounds_(controller),
      analysis_(controller, windows_, menus_),
      gameAnalysis_(controller, *this, *statusBar()) {
    setCentralWidget(windows_.getPane());
    resize(WIDTH, HEIGHT);
    // Every control of the window and its dialogs is named for screen readers as it appears.
    qApp->installEventFilter(new AccessibleNames(
        [&controller](const std::string& key) { return controller.getTranslation(key); }, this));
    // Reads game_ at each call instead of capturing the game, so the sounds follow a game that is
    // set later.
    clocks_.setShownListener([this] {
        if (game_ != nullptr) sounds_.clocksShown(*game_);
    });
}

Desktop::~Desktop() = default;

void Desktop::setGame(DesktopGame* game) {
    // The analysers follow the game: without one they end.
    if (game == nullptr && analysis_.isRunning()) analysis_.stop();
    // Both kinds of analysis end before game_ and the other holders lose the game. A switch from
    // one game straight to another stops neither here; newGameStarted() cancels the game analysis.
    if (game == nullptr) gameAnalysis_.cancel();
    game_ = game;
    stepper_.setGame(game);
    actions_.setGame(game);
    clocks_.setGame(game);
}

std::string Desktop::translate(const std::string& key) const {
    return controller_.getTranslation(key);
}

GameController* Desktop::liveGame() const {
    return game_ != nullptr ? game_->getGameController() : nullptr;
}

// A result that is not null implies that game_ is set. getPlayersTitle(), newGameStarted() and
// showEvalGraph() rely on this when they use game_ after testing only this result.
const Game* Desktop::readableGame() const {
    return game_ != nullptr ? game_->getReadableGame() : nullptr;
}

// User actions of the window.

void Desktop::analyseInvoked() {
    // One action both starts and stops. After a successful start the analysers have no position
    // yet, so the one on the board is handed to them at once instead of at the next step or move.
    if (analysis_.isRunning()) {
        analysis_.stop();
    } else if (analysis_.start()) {
        followWithAnalysis();
    }
}

void Desktop::followWithAnalysis() {
    const Game* game = readableGame();
    if (analysis_.isRunning() && game != nullptr) {
        // The ply comes from the stepper, not from the end of the game, so that an earlier
        // position on the board is the one analysed.
        analysis_.follow(*game, stepper_.getPlyOnBoard(*game));
    }
}

void Desktop::flipBoardInvoked() {
    flipped_ = !flipped_;
    applyFlip();
}

// The orientation is kept in the window, not in the board frame, so showBoardFrame() can give it
// to a new frame. The evaluation bar turns with the board, otherwise its ends would belong to the
// wrong sides.
void Desktop::applyFlip() {
    menus_.setFlipChecked(flipped_);
    if (BoardFrame* board = getCurrentBoardFrame()) {
        board->getBoardPanel().setFlipped(flipped_);
        board->getEvalBar().setFlipped(flipped_);
    }
}

void Desktop::aboutInvoked() {
    log().fine("aboutInvoked()");
    dialogs_.showAbout();
}

void Desktop::manualInvoked() {
    log().fine("manualInvoked()");
    dialogs_.showManual();
}

void Desktop::shortcutsInvoked() {
    log().fine("shortcutsInvoked()");
    dialogs_.showShortcuts(*menuBar());
}

void Desktop::enginesInvoked() {
    log().fine("enginesInvoked()");
    dialogs_.showEngines();
}

void Desktop::preferencesInvoked() {
    log().fine("preferencesInvoked()");
    // exec() returns only when the dialog is closed, so the dialog can live on the stack and its
    // callbacks can capture this window.
    PreferencesDialog dialog(
        this, controller_, [this] { preferencesChanged(); }, [this] { enginesInvoked(); });
    dialog.exec();
}

// Nothing is compared with the earlier settings: the board's look, the clock rule and all texts
// are applied anew at each call.
void Desktop::preferencesChanged() {
    const DesktopSettings& settings = *controller_.getDesktopSettings();
    if (BoardFrame* board = getCurrentBoardFrame()) {
        BoardLook::apply(settings, controller_, board->getBoardPanel());
    }
    if (game_ != nullptr) {
        game_->setClockStartsAtOnce(settings.getString(DesktopSettings::CLOCK_START) ==
                                    DesktopSettings::CLOCK_START_AT_ONCE);
    }
    retranslate();
}

// The translatable elements take their texts from the table chosen now; the texts the window
// set itself (its title, the status line, the clocks, the inner windows' captions) are set
// anew from it.
void Desktop::retranslate() {
    controller_.translateComponents(*this);
    setWindowTitle(QString::fromStdString(controller_.getWindowTitle()));
    windows_.retranslate();
    analysis_.retranslate();
    dialogs_.retranslate(*menuBar());
    // Sets the clock names now instead of at the next tick of the timer.
    clocks_.update();
    updateStatus();
}

void Desktop::closeDesktop() {
    log().fine("closeDesktop()");
    // closing_ makes the shutdown happen once. It is set only after the test for a running save:
    // set earlier, it would make the deferred call return here, and the shutdown would never come.
    if (closing_) return;
    // A game still being copied into a big file is saved first; the window stays until then.
    if (getGameFiles().whenSaved([this] { closeDesktop(); })) return;
    closing_ = true;
    controller_.shutdown();
}

// Ignoring the event keeps the window open while a game is being saved. closeDesktop() is called
// in both cases, since during a save it is what arranges for the closing to go on afterwards.
void Desktop::closeEvent(QCloseEvent* event) {
    if (getGameFiles().isSaving()) {
        event->ignore();
    } else {
        event->accept();
    }
    closeDesktop();
}

void Desktop::enterMove(const MoveInput& moveInput) {
    if (game_ == nullptr) return;
    // A move at an earlier position plays on from there: the game's next move steps into its
    // line, another one begins a variation.
    if (const std::optional<int> shown = stepper_.getShownPly()) {
        // The ply to show next is the one enterMoveAt() returns. With ply 10 on the board, the
        // move is entered after ply 10, whatever the length of the game.
        stepper_.showPly(game_->enterMoveAt(*shown, moveInput));
    } else {
        game_->enterMove(moveInput);
    }
}

// Chooses between the shown ply and the live position exactly as enterMove() does. The two must
// agree, or the question would be answered for another position than the one the move is played
// in.
bool Desktop::isPromotionMove(const MoveInput& moveInput) {
    if (game_ == nullptr) return false;
    if (const std::optional<int> shown = stepper_.getShownPly()) {
        return game_->isPromotionMoveAt(*shown, moveInput);
    }
    return game_->isPromotionMove(moveInput);
}

void Desktop::reopenBoardFrame() {
    if (windows_.bringToFront(getCurrentBoardFrame())) return;
    showBoardFrame();
    stepper_.refresh();
    // A new frame has missed the openInterface() call of the current turn, so it is repeated while
    // input is open; otherwise the frame would lack its title.
    if (stepper_.isInputOpen()) openInterface();
}

void Desktop::reopenEngineFrame() {
    if (windows_.bringToFront(getCurrentEngineFrame())) return;
    showEngineFrame();
    // The new frame cannot know whether a search is running, so the state of its button is taken
    // from the game.
    getCurrentEngineFrame()->setMoveNowEnabled(game_ != nullptr && game_->isEngineComputing());
}

void Desktop::reopenHistoryFrame() {
    if (windows_.bringToFront(getCurrentHistoryFrame())) return;
    showHistoryFrame();
    updateHistory();
}

void Desktop::reopenGameListFrame() { windows_.bringToFront(getGameListFrame()); }

void Desktop::focusMoveBox() {
    reopenBoardFrame();
    if (BoardFrame* board = getCurrentBoardFrame()) {
        board->getMoveBox().setFocus(Qt::ShortcutFocusReason);
    }
}

void Desktop::resetLayoutInvoked() {
    log().fine("resetLayoutInvoked()");
    reopenEngineFrame();
    reopenHistoryFrame();
    // Last, so that the board is in front, as at the start.
    reopenBoardFrame();
    // The layout is reset only after the three frames have been reopened, so a frame closed before
    // takes part in it too.
    windows_.getLayout().reset();
}

// The inner windows, made anew.

void Desktop::showBoardFrame() {
    // A new frame starts without the window's state, so the look, the marks handler, the bar of a
    // running analysis and the orientation are all given to it here.
    BoardFrame& frame = windows_.openBoardFrame(this);
    BoardLook::apply(*controller_.getDesktopSettings(), controller_, frame.getBoardPanel());
    frame.getBoardPanel().setMarksChangedHandler(
        [this](const BoardMarks& marks) { stepper_.storeMarks(marks); });
    if (analysis_.isRunning()) frame.getEvalBar().show();
    applyFlip();
}

void Desktop::showEngineFrame() {
    EngineFrame& frame = windows_.openEngineFrame();
    // Qt drops this connection when the frame is destroyed, so each new frame needs its own.
    connect(&frame, &EngineFrame::moveNowInvoked, this, [this] { actions_.moveNowInvoked(); });
}

void Desktop::editShownMove(MoveEdit edit, int glyph) {
    if (game_ == nullptr) return;
    // Without a shown ply the edit goes to the current node. With ply 12 shown it goes to the move
    // at ply 12; with none shown and the current node at ply 30, to the one at ply 30.
    const int ply = getShownPly().value_or(game_->getCurrentNode().getPly());
    // Ply 0 is the position before the first move, where there is no move to edit.
    if (ply <= 0) return;
    const PgnNode* node = &game_->getNodeAtPly(ply);
    switch (edit) {
        case MoveEdit::COMMENT:
            // The comment dialog is the move list's; a closed move list opens for it.
            if (getCurrentHistoryFrame() == nullptr) reopenHistoryFrame();
            if (HistoryFrame* history = getCurrentHistoryFrame()) history->editComment(node);
            break;
        case MoveEdit::PROMOTE:
            game_->promoteVariation(node);
            break;
        case MoveEdit::DELETE:
            // The node may be gone after this call; nothing below reads the pointer again.
            game_->deleteVariation(node);
            break;
        case MoveEdit::GLYPH:
            // The glyph argument counts only for this edit; the other cases ignore it.
            game_->setMoveGlyph(node, glyph);
            break;
    }
}

void Desktop::showHistoryFrame() {
    HistoryFrame& frame = windows_.openHistoryFrame();
    // A click that shows nothing (the engine thinks) leaves the mark where it was.
    connect(&frame, &HistoryFrame::plyClicked, this, [this](int ply) {
        stepper_.showPly(ply);
        stepper_.markShownMove();
    });
    frame.setTranslator([this](const std::string& key) { return translate(key); });
    connect(&frame, &HistoryFrame::nodeClicked, this, [this](const PgnNode* node) {
        // The frame can still be open when the window has no game.
        if (game_ == nullptr) return;
        // Without a ply from goToNode() the board stays as it is, and the mark is set back to the
        // move shown.
        if (const std::optional<int> ply = game_->goToNode(node)) stepper_.showPly(*ply);
        stepper_.markShownMove();
    });
}

std::string Desktop::getPlayersTitle() {
    if (readableGame() == nullptr) return "";
    try {
        return game_->getPlayer(COLOR_WHITE).getPlayerName() + "   -   " +
               game_->getPlayer(COLOR_BLACK).getPlayerName();
    } catch (const std::exception&) {
        // The exception ends here with an empty title. Passed on, it would leave openInterface()
        // before it opens the input, and the human could not move.
        log().log(LogLevel::SEVERE, "Unexpected error", std::current_exception());
        return "";
    }
}

void Desktop::setStatusNote(const std::string& note) {
    status_.setNote(note);
    updateStatus();
}

void Desktop::updateStatus() { status_.update(game_, stepper_); }

void Desktop::updateHistory() {
    if (HistoryFrame* history = getCurrentHistoryFrame(); history != nullptr && game_ != nullptr) {
        history->showGame(*game_);
    }
    // The mark is set after showGame() has filled the list, so that it is placed among the moves
    // now listed.
    stepper_.markShownMove();
    showEvalGraph();
}

void Desktop::showEvalGraph() {
    BoardFrame* board = getCurrentBoardFrame();
    const Game* game = readableGame();
    if (board == nullptr || game == nullptr) return;
    int lastPly = 0;
    // lastPly is handed over to be filled in along with the points, so this call must come before
    // setPoints() uses it.
    std::vector<EvalGraph::Point> points = EvalGraph::pointsOf(game_->getGameTree(), lastPly);
    board->getEvalGraph().setPoints(std::move(points), lastPly);
    board->getEvalGraph().setShownPly(stepper_.getPlyOnBoard(*game));
}

// Notifications of the game.

void Desktop::newGameStarted() {
    sounds_.gameStarted();
    // A game analysis still running belongs to the game before.
    gameAnalysis_.cancel();
    status_.clearNote();
    stepper_.forgetShownPly();
    // A human playing Black against an engine sees the board from Black's side.
    if (keepOrientation_) {
        // The flag holds for one new game only; the next one follows the setting again.
        keepOrientation_ = false;
    } else if (readableGame() != nullptr && controller_.getDesktopSettings()->getBoolean(
                                                DesktopSettings::FLIP_BOARD_FOR_BLACK)) {
        // Flips only for an engine as White and a human as Black. Two humans or two engines give
        // the normal view. With the setting off, the orientation stays as the user left it.
        flipped_ =
            isEngine(game_->getPlayer(COLOR_WHITE)) && !isEngine(game_->getPlayer(COLOR_BLACK));
    }
    showEngineFrame();
    showHistoryFrame();
    updateHistory();
    // The board is opened after the other two frames, so that it is in front, and before
    // showCurrentPosition(), which needs it to draw on.
    showBoardFrame();
    stepper_.showCurrentPosition();
    clocks_.update();
    // The first game of a start shows the windows as the last session left them.
    windows_.getLayout().applyRememberedStates();
}

void Desktop::gameLoaded() {
    sounds_.gameStarted();
    updateHistory();
    // Unlike for a new game, the frames stay open, so what they show of the position before is
    // replaced piece by piece. The message is left alone while the engine computes.
    if (getCurrentEngineFrame() && !game_->isEngineComputing()) {
        getCurrentEngineFrame()->setEngineMessage("Awaiting human move");
    }
    if (BoardFrame* board = getCurrentBoardFrame()) board->getBoardPanel().clearSelection();
    stepper_.showLastMove();
    stepper_.showCurrentPosition();
}

void Desktop::openInterface() {
    if (BoardFrame* board = getCurrentBoardFrame()) {
        board->setWindowTitle(QString::fromStdString(getPlayersTitle()));
    }
    // The button is the reverse of the input: off while a human may move, and switched on again by
    // closeInterface().
    if (EngineFrame* engine = getCurrentEngineFrame()) engine->setMoveNowEnabled(false);
    stepper_.openInput();
}

void Desktop::closeInterface() {
    stepper_.closeInput();
    if (EngineFrame* engine = getCurrentEngineFrame()) engine->setMoveNowEnabled(true);
}

void Desktop::engineIsComputing() {
    stepper_.rememberComputation();
    status_.clearNote();
    stepper_.showCurrentPosition();
    if (EngineFrame* engine = getCurrentEngineFrame()) {
        engine->setEngineMessage("Thinking ....");
        // Each finished depth adds a line, so the lines of the search before must go first or the
        // two would mix.
        engine->clearThinking();
        engine->setMoveNowEnabled(true);
    }
}

void Desktop::enteredMoveAcceptedHumanTurn() {
    sounds_.movePlayed(game_);
    status_.clearNote();
    stepper_.showLastMove();
    updateHistory();
    if (EngineFrame* engine = getCurrentEngineFrame()) {
        engine->setEngineMessage("Awaiting human move ...");
    }
    stepper_.refresh();
}

// Takes the same steps as for a human's turn, except for the engine message, which
// engineIsComputing() sets when the search begins.
void Desktop::enteredMoveAcceptedEngineTurn() {
    sounds_.movePlayed(game_);
    status_.clearNote();
    stepper_.showLastMove();
    updateHistory();
    stepper_.refresh();
}

void Desktop::enteredMoveRejected(const MoveInput& moveInput) {
    if (BoardFrame* board = getCurrentBoardFrame()) board->getBoardPanel().clearSelection();
    // A rejected move from e2 to e5 gives the translated text followed by ": e2–e5".
    setStatusNote(translate("Status.IllegalMove") + ": " + moveInput.getFrom() + "\u2013" +
                  moveInput.getTo());
}

void Desktop::notifyComputeNextMoveFinished(const GameControllerResult& result) {
    // The engine's move is shown in the live game, so an earlier position on the board is given up
    // before the move is drawn.
    stepper_.forgetShownPly();
    GameController* game = liveGame();
    if (BoardFrame* board = getCurrentBoardFrame(); board != nullptr && game != nullptr) {
        const Move& move = result.getSelectedMove();
        board->getBoardPanel().showPlayedMove(MoveInput(move.getFrom(), move.getTo()),
                                              game->getCurrentBoard());
    }
    if (EngineFrame* engine = getCurrentEngineFrame()) {
        engine->setEngineStats(result, whiteAtComputation());
    }
    sounds_.movePlayed(game_);
    updateHistory();
    stepper_.refresh();
}

void Desktop::notifyComputeNextMoveDepthFinished(const GameControllerResult& result) {
    EngineFrame* engine = getCurrentEngineFrame();
    // Depths that finish while the engine window is closed are not kept here for a window opened
    // later.
    if (engine == nullptr) return;
    engine->setEngineStats(result, whiteAtComputation());
    engine->addThinkingLine(EngineFrame::getThinkingLine(result, whiteAtComputation()));
}

void Desktop::engineFailed(const std::string& reason) {
    const std::string text = translate("Status.EngineFailed") + ": " + reason;
    if (EngineFrame* engine = getCurrentEngineFrame()) engine->setEngineMessage(text);
    // The status line carries the reason too, since the engine window may be closed.
    setStatusNote(text);
}

void Desktop::offerAnotherEngine(const std::string& reason) {
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QString::fromStdString(translate("Status.EngineFailed") + ": " + reason),
                    QMessageBox::Close, this);
    box.setObjectName("engineFailed");
    QPushButton* choose = box.addButton(QString::fromStdString(translate("Engine.ChooseAnother")),
                                        QMessageBox::AcceptRole);
    choose->setObjectName("chooseAnotherEngine");
    box.exec();
    // The clicked button is compared, so Close or Escape leaves everything as it is. The settings
    // open only after the box has been dismissed.
    if (box.clickedButton() == choose) actions_.gameSettingsInvoked();
}

// The move now last is framed again, as it was when it was played. The engine's thinking
// was about a position that is gone.
void Desktop::moveTakenBack() {
    status_.clearNote();
    updateHistory();
    if (EngineFrame* engine = getCurrentEngineFrame()) {
        engine->setEngineMessage("Awaiting human move");
        engine->clearThinking();
    }
    if (BoardFrame* board = getCurrentBoardFrame()) board->getBoardPanel().clearSelection();
    // The selection and the thinking lines are cleared first, since both were about the position
    // before the move was taken back.
    stepper_.showLastMove();
    stepper_.showCurrentPosition();
}

// The lines of a search whose answer will never come describe nothing on the board.
void Desktop::engineStopped() {
    if (EngineFrame* engine = getCurrentEngineFrame()) engine->clearThinking();
}

void Desktop::announceGameEnd(const std::string& text) {
    updateHistory();
    if (EngineFrame* engine = getCurrentEngineFrame()) engine->setMoveNowEnabled(false);
    setStatusNote(text);
    sounds_.gameEnded();
    // The message comes last, so the move list, the button, the note and the sound are already
    // done when it appears.
    showMessage(text);
}

void Desktop::showHint(const GameControllerResult& result) {
    const Game* game = readableGame();
    BoardFrame* board = getCurrentBoardFrame();
    if (game == nullptr || board == nullptr) return;
    const Move& move = result.getSelectedMove();
    // Starts with the plain squares, such as "g1–f3", which remain if no short notation can be
    // made. Otherwise they are replaced by a text such as "Nf3".
    std::string san = move.getFrom() + "\u2013" + move.getTo();
    try {
        san = MoveTools::getSanDescription(move, game->getCurrentBoard(),
                                           game->getCurrentColorToMove());
    } catch (const KestrionException&) {
        // The squares say it as well.
    }
    // The move is only marked on the board; the game itself is not changed.
    board->getBoardPanel().setHint(std::make_pair(move.getFrom(), move.getTo()));
    if (EngineFrame* engine = getCurrentEngineFrame()) {
        engine->setEngineStats(result, whiteAtComputation());
    }
    setStatusNote(translate("Status.Hint") + ": " + san);
}

}  // namespace kestrion
