/*
 * Generates bishop moves by giving four diagonal steps to addSlides; their order sets the move
 * order.
 */
#include "model/chess/pieces/Bishop.h"

namespace kestrion {

void Bishop::generateMoves(const Board& board, int square, int owner,
                           std::vector<MoveInput>& moves) {
    static constexpr int kSteps[] = {9, -9, 11, -11};
    addSlides(board, square, owner, kSteps, 4, moves);
}

}  // namespace kestrion
