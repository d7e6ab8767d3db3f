#include "model/chess/pieces/Knight.h"

namespace kestrion {

void Knight::generateMoves(const Board& board, int square, int owner,
                           std::vector<MoveInput>& moves) {
    static constexpr int kSteps[] = {19, 21, 12, -8, -19, -21, -12, 8};
    addSteps(board, square, owner, kSteps, 8, moves);
}

}  // namespace kestrion
