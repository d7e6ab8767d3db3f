#include "model/chess/pieces/King.h"

#include "model/board/Board.h"

namespace kestrion {

namespace {

bool isUnmovedRook(const Board& board, int square, int owner) {
    const int code = board.getFieldCode(square);
    return (code & PIECE_ROOK) && (code & owner) && !(code & FIELD_MOVED);
}

}  // namespace

void King::generateMoves(const Board& board, int square, int owner, std::vector<MoveInput>& moves) {
    static constexpr int kSteps[] = {1, -1, 10, -10, 11, -11, -9, 9};
    addSteps(board, square, owner, kSteps, 8, moves);

    const int home = owner == OWNER_WHITE ? 25 : 95;
    if (square != home || board.isMovedField(square)) return;
    const auto safe = [&](int sq) { return !isFieldAttacked(board, sq, owner); };

    // Queen side first; the b-file square may be attacked, only the king's path matters.
    const int longRook = Board::getInitialLongRookField(owner);
    if (isUnmovedRook(board, longRook, owner) && board.isEmptyField(home - 1) &&
        board.isEmptyField(home - 2) && board.isEmptyField(home - 3) && safe(home) &&
        safe(home - 1) && safe(home - 2)) {
        addMove(moves, home, home - 2);
    }
    const int shortRook = Board::getInitialShortRookField(owner);
    if (isUnmovedRook(board, shortRook, owner) && board.isEmptyField(home + 1) &&
        board.isEmptyField(home + 2) && safe(home) && safe(home + 1) && safe(home + 2)) {
        addMove(moves, home, home + 2);
    }
}

}  // namespace kestrion
