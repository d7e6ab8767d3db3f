#pragma once

#include <string>
#include <vector>

#include "model/board/Board.h"
#include "model/game/GameState.h"
#include "model/move/Move.h"
#include "model/move/MoveInput.h"

namespace kestrion {

// The record of one game: every position reached, every move played, whose turn it is and
// the counters of the FEN it began from. Used by one thread at a time; other threads get
// copies.
class Game {
public:
    Game(const Board& board, int color);
    // A game from a FEN text: six fields, or four or five when the counters are left out
    // (they count from half-move 0 and move 1 then). Refuses malformed text and positions the
    // rules cannot judge (a side without exactly one king, the side not to move in check)
    // with the game's GameException quoting the FEN, or the board's BoardException quoting
    // a malformed placement.
    explicit Game(const std::string& fen);

    const Board& getCurrentBoard() const { return historyBoards_.back(); }
    int getCurrentColorToMove() const { return colorToMove_; }
    int getInitialColorToMove() const { return initialColorToMove_; }
    void switchColor();

    const std::vector<Board>& getHistoryBoards() const { return historyBoards_; }
    const std::vector<Move>& getHistoryMoves() const { return historyMoves_; }
    const Move& getLastMove() const;  // GameException when no move was played
    int getMoveCount() const;
    int getHistoryMoveCountOffset() const { return historyMoveCountOffset_; }
    int getHistoryHitMoveOffset() const { return historyHitMoveOffset_; }
    void setHistoryHitMoveOffset(int offset) { historyHitMoveOffset_ = offset; }

    // The legal moves of the current position, in the rules' order.
    std::vector<Move> getCurrentLegalMoves() const;
    bool isPromotionMove(const MoveInput& input) const;

    // Plays a proposed move; a move that matches no legal move is a GameIllegalMoveException,
    // a SAN text that cannot be taken apart a MoveException; either leaves the game unchanged.
    void enterMove(const MoveInput& input);
    void enterMove(const std::string& san);
    void addMove(const Move& move);
    void takeBackMove();

    GameState getCurrentGameState() const;
    // Half-moves since the last capture or pawn move, counted on from the FEN's field.
    int getHalfMoveClock() const;
    // Full-move number of the current position.
    int getFullMoveNumber() const;
    std::string getFEN() const;
    // FEN of the position the game began from, with the counters it began with.
    std::string getInitialFEN() const;
    std::string getPlayedPGN(int limit = 0) const;
    // Full-move number of the position the game began in (1 from the start position).
    int getInitialFullMoveNumber() const;

    // The result a game file gave this game ("1-0", "0-1", "1/2-1/2", "*"), empty when none
    // was read. It holds for the moves as they were read: adding or taking back a move forgets
    // it.
    const std::string& getRecordedResult() const { return recordedResult_; }
    void setRecordedResult(std::string result) { recordedResult_ = std::move(result); }
    // How the game ended when that is not on the board (a flag fall, a resignation, an
    // agreed draw, an abort), in the words of the PGN Termination tag; forgotten with the
    // result.
    const std::string& getTermination() const { return termination_; }
    void setTermination(std::string termination) { termination_ = std::move(termination); }

    Game clone() const { return *this; }

private:
    int colorToMove_;
    int initialColorToMove_;
    std::vector<Board> historyBoards_;
    std::vector<Move> historyMoves_;
    int historyMoveCountOffset_ = 0;
    int historyHitMoveOffset_ = 0;
    std::string recordedResult_;
    std::string termination_;
};

}  // namespace kestrion
