#include "model/chess/pieces/Pawn.h"

#include "model/board/Board.h"

namespace kestrion {

void Pawn::generateMoves(const Board& board, int square, int owner, std::vector<MoveInput>& moves) {
    // A move to the last rank is appended once for each promotion piece, in this order.
    const auto addPawnMove = [&](int to) {
        if (to > 90 || to < 29) {
            for (int piece : {PIECE_KNIGHT, PIECE_QUEEN, PIECE_ROOK, PIECE_BISHOP}) {
                addMove(moves, square, to, piece);
            }
        } else {
            addMove(moves, square, to);
        }
    };

    const int d = owner == OWNER_BLACK ? -1 : 1;
    const int ahead = square + 10 * d;
    if (board.isEmptyField(ahead)) {
        addPawnMove(ahead);
        // The moved bit, not the rank, decides whether the pawn may still double-step.
        if (!board.isMovedField(square) && board.isEmptyField(square + 20 * d)) {
            addMove(moves, square, square + 20 * d);
        }
    }
    for (int step : {11 * d, 9 * d}) {
        const int target = square + step;
        if (board.isOpponentField(target, owner)) addPawnMove(target);
        if (target == board.getEnPassantField()) addMove(moves, square, target);
    }
}

}  // namespace kestrion
