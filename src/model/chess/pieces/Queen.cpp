#include "model/chess/pieces/Queen.h"

namespace kestrion {

void Queen::generateMoves(const Board& board, int square, int owner,
                          std::vector<MoveInput>& moves) {
    static constexpr int kSteps[] = {9, -9, 11, -11, 1, -1, 10, -10};
    addSlides(board, square, owner, kSteps, 8, moves);
}

}  // namespace kestrion
