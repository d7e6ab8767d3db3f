/*
 * Chooses which position of the game stands on the board and hands the board, the move box and the
 * history what belongs to it. An optional ply is the shared state: empty means the current
 * position, and showPly and the step methods change it before refresh draws the result. While the
 * engine computes, stepping is refused and drawing uses the copy made by rememberComputation, so
 * that must run before a refresh during the computation.
 */
#include "clients/desktop/gui/PositionStepper.h"

#include <algorithm>
#include <utility>

#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/InnerWindows.h"
#include "clients/desktop/gui/board/BoardMarks.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/board/MoveBox.h"
#include "framework/KestrionException.h"
#include "model/board/BoardTools.h"
#include "model/chess/Chess.h"
#include "model/game/Game.h"
#include "model/move/MoveInput.h"

namespace kestrion {

PositionStepper::PositionStepper(InnerWindows& windows, std::function<void()> shown)
    : windows_(windows), shown_(std::move(shown)) {}

const Game* PositionStepper::readableGame() const {
    return game_ != nullptr ? game_->getReadableGame() : nullptr;
}

bool PositionStepper::isComputing() const { return game_ != nullptr && game_->isEngineComputing(); }

// The last ply is stored as no value, so the board follows the game when moves are added. With 10
// boards, showPly(9) clears the ply while showPly(8) keeps 8. An unchanged choice returns before
// anything is redrawn.
void PositionStepper::showPly(std::optional<int> ply) {
    const Game* game = readableGame();
    if (game == nullptr || isComputing()) return;
    const int last = static_cast<int>(game->getHistoryBoards().size()) - 1;
    if (ply && *ply >= last) ply.reset();
    if (ply && *ply < 0) ply = 0;
    if (ply == shownPly_) return;
    shownPly_ = ply;
    if (!shownPly_) showLastMove();
    refresh();
}

// From the current position the step counts from the last board: with 10 boards, last is 9 and ply
// 8 is shown. At ply 0 the request stays 0, which showPly ignores as unchanged.
void PositionStepper::stepBack() {
    const Game* game = readableGame();
    if (game == nullptr || isComputing()) return;
    const int last = static_cast<int>(game->getHistoryBoards().size()) - 1;
    showPly(std::max(0, shownPly_.value_or(last) - 1));
}

// At the current position there is nothing ahead, so nothing happens. Stepping onto the last ply
// returns to the current position through showPly.
void PositionStepper::stepForward() {
    if (shownPly_) showPly(*shownPly_ + 1);
}

void PositionStepper::showCurrentPosition() {
    shownPly_.reset();
    refresh();
}

int PositionStepper::getPlyOnBoard(const Game& game) const {
    const int current = static_cast<int>(game.getHistoryMoves().size());
    return isComputing() ? current : shownPly_.value_or(current);
}

// The history is marked before the checks, so its mark is updated even when there is no board to
// draw. The callback runs only after the board has been filled.
void PositionStepper::refresh() {
    markShownMove();
    const Game* game = readableGame();
    BoardFrame* frame = windows_.getBoardFrame();
    if (frame == nullptr || game == nullptr) return;
    showOnBoard(*frame, *game);
    shown_();
}

void PositionStepper::showOnBoard(BoardFrame& frame, const Game& record) const {
    BoardPanel& panel = frame.getBoardPanel();
    const bool computing = isComputing();
    // During a computation the ply is just a placeholder, and the record's boards are not read.
    const int ply =
        computing ? 0 : shownPly_.value_or(static_cast<int>(record.getHistoryBoards().size()) - 1);
    const Board& board = computing ? boardAtComputation_ : record.getHistoryBoards()[ply];
    // Sides alternate from the initial one, and negating a colour gives the other side: if White
    // began, ply 3 has Black to move.
    const int color = computing      ? colorAtComputation_
                      : ply % 2 == 0 ? record.getInitialColorToMove()
                                     : -record.getInitialColorToMove();
    if (shownPly_) panel.clearSelection();
    panel.setBoard(board);
    panel.setMarks(BoardMarks::ofNode(shownNode()));
    std::optional<std::string> checked;
    try {
        if (Chess::isInCheck(board, color)) {
            checked = BoardTools::getFieldName(board.getKingField(getOwnerOfColor(color)));
        }
    } catch (const KestrionException&) {
        // A position without a king has none to mark.
    }
    // Passed on even when empty, so that a mark from the position shown before goes away.
    panel.setCheckedKingSquare(checked);
    // The moves the board offers are those of the position it shows: at an earlier position
    // that takes moves a piece is dragged as at the current one. The move box types the same.
    std::vector<Move> moves;
    if (inputOpen_ && !computing) {
        if (!shownPly_) {
            moves = record.getCurrentLegalMoves();
        } else if (game_->takesMovesAtEarlierPositions()) {
            // A temporary game set up from this board and side works out the moves, leaving the
            // real game untouched.
            moves = Game(board, color).getCurrentLegalMoves();
        }
    }
    // The panel needs just the squares from and to. They are copied out first because the move box
    // then takes over the list itself.
    std::vector<std::pair<std::string, std::string>> legal;
    for (const Move& move : moves) legal.emplace_back(move.getFrom(), move.getTo());
    panel.setLegalMoves(legal);
    frame.getMoveBox().setLegalMoves(std::move(moves));
    // At an earlier position the board takes a move where the game can play on from there.
    if (inputOpen_ && (!shownPly_ || game_->takesMovesAtEarlierPositions())) {
        panel.enableInput();
    } else if (shownPly_) {
        panel.disableInput();
    }
}

// Needs a game to be set; refresh and storeMarks check that before they get here.
const PgnNode& PositionStepper::shownNode() const {
    if (isComputing()) return game_->getCurrentNode();
    return game_->getNodeAtPly(shownPly_.value_or(game_->getCurrentNode().getPly()));
}

void PositionStepper::storeMarks(const BoardMarks& marks) {
    if (game_ != nullptr && readableGame() != nullptr) game_->setMarks(&shownNode(), marks);
}

void PositionStepper::showLastMove() {
    const Game* game = readableGame();
    BoardFrame* frame = windows_.getBoardFrame();
    // A game without moves has no last move to ask for, so it must be turned away here.
    if (frame == nullptr || game == nullptr || game->getHistoryMoves().empty()) return;
    const Move& last = game->getLastMove();
    frame->getBoardPanel().showPlayedMove(MoveInput(last.getFrom(), last.getTo()),
                                          game->getCurrentBoard());
}

void PositionStepper::markShownMove() {
    if (HistoryFrame* history = windows_.getHistoryFrame()) history->setShownPly(shownPly_);
}

void PositionStepper::openInput() {
    inputOpen_ = true;
    refresh();
}

// Switches the board off directly instead of through refresh, so the callback is not run. The
// cleared flag makes later refreshes offer no moves until openInput.
void PositionStepper::closeInput() {
    inputOpen_ = false;
    if (BoardFrame* frame = windows_.getBoardFrame()) {
        frame->getBoardPanel().disableInput();
        frame->getBoardPanel().setLegalMoves({});
    }
}

// Read now, while the game is still the window's: the engine owns it from its start.
void PositionStepper::rememberComputation() {
    if (const Game* game = readableGame()) {
        fenAtComputation_ = game->getFEN();
        boardAtComputation_ = game->getCurrentBoard();
        colorAtComputation_ = game->getCurrentColorToMove();
    }
}

}  // namespace kestrion
