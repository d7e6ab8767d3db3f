#pragma once

#include "engines/kestrion/board/KestrionBoard.h"

namespace kestrion {

// Static evaluation: material balance from the board's material slots, the difference of the
// two sides' piece-square sums, and 100 for a side that castled inside the search.
class Evaluation {
public:
    static constexpr int CASTLING_BONUS = 100;

    // Score in centipawns for `colour` (4 White, anything else Black); always the negation
    // of the other side's score. A pure function of the board array.
    static int evaluatePosition(const KestrionBoardArray& board, int colour);
};

}  // namespace kestrion
