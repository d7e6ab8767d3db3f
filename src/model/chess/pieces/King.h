#pragma once

#include <vector>

#include "model/chess/pieces/ChessPiece.h"

namespace kestrion {

class King : public ChessPiece {
public:
    // Appends the moves of the king of `owner` on `square`, in the fixed generation order.
    static void generateMoves(const Board& board, int square, int owner,
                              std::vector<MoveInput>& moves);
};

}  // namespace kestrion
