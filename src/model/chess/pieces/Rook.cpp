#include "model/chess/pieces/Rook.h"

namespace kestrion {

void Rook::generateMoves(const Board& board, int square, int owner, std::vector<MoveInput>& moves) {
    static constexpr int kSteps[] = {1, -1, 10, -10};
    addSlides(board, square, owner, kSteps, 4, moves);
}

}  // namespace kestrion
