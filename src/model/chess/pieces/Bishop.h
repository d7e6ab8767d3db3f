#pragma once

#include <vector>

#include "model/chess/pieces/ChessPiece.h"

namespace kestrion {

class Bishop : public ChessPiece {
public:
    // Appends the moves of the bishop of `owner` on `square`, in the fixed generation order.
    static void generateMoves(const Board& board, int square, int owner,
                              std::vector<MoveInput>& moves);
};

}  // namespace kestrion
