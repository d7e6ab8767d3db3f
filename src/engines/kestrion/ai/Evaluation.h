#pragma once

#include "engines/kestrion/board/KestrionBoard.h"

namespace kestrion {

// Static evaluation: material balance from the board's material slots, the difference of the
// two sides' piece-square sums, and 100 for a side that castled inside the search.
class Evaluation {
public:
    static constexpr int CASTLING_BONUS = 100;

    // Score in centipawns for `colour` (4 White, anything else Black); always the negation
    // of the other side's score. A pure function of the board array: the piece-square sums
    // come from the board's balance slot, which every move keeps up to date.
    // Inline: the search evaluates at nearly every node, and the call would cost about as
    // much as the few slot reads.
    static int evaluatePosition(const KestrionBoardArray& board, int colour) {
        std::int64_t white = board[KestrionBoard::IDX_POSITIONAL];
        // Only exactly 1 counts: the slots are flags, and anything else means "not castled".
        if (board[KestrionBoard::IDX_WHITE_CASTELING] == 1) white += CASTLING_BONUS;
        if (board[KestrionBoard::IDX_BLACK_CASTELING] == 1) white -= CASTLING_BONUS;
        white +=
            board[KestrionBoard::IDX_WHITE_MATERIAL] - board[KestrionBoard::IDX_BLACK_MATERIAL];
        return static_cast<int>(colour == OWNER_WHITE ? white : -white);
    }
    // The same score with the piece-square sums taken square by square from the board, as a
    // check of the balance slot.
    static int evaluatePositionByScan(const KestrionBoardArray& board, int colour);
};

}  // namespace kestrion
