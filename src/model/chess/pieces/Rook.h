#pragma once

#include <vector>

#include "model/chess/pieces/ChessPiece.h"

namespace kestrion {

class Rook : public ChessPiece {
public:
    // Appends the moves of the rook of `owner` on `square`, in the fixed generation order.
    static void generateMoves(const Board& board, int square, int owner,
                              std::vector<MoveInput>& moves);
};

}  // namespace kestrion
