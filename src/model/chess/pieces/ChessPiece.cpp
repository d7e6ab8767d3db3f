/*
 * Supplies the movement arithmetic that piece generators share and the attack test behind check
 * detection. getRayLength measures how far a slider can go; addSlides turns that into moves, while
 * isFieldAttacked uses it to look outward from a square for enemy pieces. Rays need no bounds
 * test, because a border code has neither an empty nor an owner flag and stops them.
 */
#include "model/chess/pieces/ChessPiece.h"

#include "model/board/Board.h"
#include "model/board/BoardTools.h"
#include "model/chess/ChessException.h"

namespace kestrion {

namespace {

// One rank is 10 and one file is 1, so 21 means two ranks up and one file right. From a1 the
// lowest target is 21 - 21 = 0 and from h8 the highest is 98 + 21 = 119, both still inside the
// mailbox.
constexpr int kKnightSteps[] = {19, 21, 12, -8, -19, -21, -12, 8};
constexpr int kDiagonalSteps[] = {11, -11, 9, -9};
constexpr int kStraightSteps[] = {1, -1, 10, -10};

}  // namespace

// Counts the empty squares along the step, plus one if an opposing piece ends the ray. A white
// rook on a1 with a2 to a6 empty and a black pawn on a7 gets 5 + 1 = 6 upward; behind its own pawn
// on a2 it gets 0.
int ChessPiece::getRayLength(const Board& board, int square, int owner, int step) {
    int length = 0;
    for (int sq = square + step;; sq += step) {
        const int code = board.getFieldCode(sq);
        if (code & FIELD_EMPTY) {
            ++length;
            continue;
        }
        if ((code & (OWNER_WHITE | OWNER_BLACK)) && !(code & owner)) ++length;
        return length;
    }
}

// The owner is the defending side, and the square itself may be empty or occupied.
bool ChessPiece::isFieldAttacked(const Board& board, int square, int owner) {
    const int opponent = Board::invertOwner(owner);
    const auto holds = [&](int sq, int pieces) {
        const int code = board.getFieldCode(sq);
        return (code & opponent) && (code & pieces);
    };
    for (int step : kKnightSteps) {
        if (holds(square + step, PIECE_KNIGHT)) return true;
    }
    const auto rayAttack = [&](const int* steps, int slider) {
        for (int i = 0; i < 4; ++i) {
            const int n = getRayLength(board, square, owner, steps[i]);
            // With length 0 the target would be the starting square itself.
            if (n == 0) continue;
            const int target = square + n * steps[i];
            // The last reachable square is the only one on a ray that can hold an attacker. If the
            // ray ended at the border or at an own piece, that square is empty and holds fails. A
            // king counts only at distance 1.
            if (holds(target, slider | PIECE_QUEEN) || (n == 1 && holds(target, PIECE_KING))) {
                return true;
            }
        }
        return false;
    };
    if (rayAttack(kDiagonalSteps, PIECE_BISHOP) || rayAttack(kStraightSteps, PIECE_ROOK)) {
        return true;
    }
    // Pawns capture forward, so the search runs the opposite way: a white king on e1 (25) is
    // attacked by black pawns on 36 (f2) and 34 (d2), a black king from the rank below it.
    const int p = owner == OWNER_BLACK ? -1 : 1;
    return holds(square + 11 * p, PIECE_PAWN) || holds(square + 9 * p, PIECE_PAWN);
}

bool ChessPiece::isKingAttacked(const Board& board, int owner) {
    const int king = board.getKingField(owner);
    // Without this test -1 would be used as a square.
    if (king < 0) {
        throw ChessException(std::string("No ") + (owner == OWNER_WHITE ? "white" : "black") +
                             " king on the board");
    }
    return isFieldAttacked(board, king, owner);
}

void ChessPiece::addMove(std::vector<MoveInput>& moves, int from, int to, int promotion) {
    moves.emplace_back(BoardTools::getFieldName(from), BoardTools::getFieldName(to), promotion);
}

void ChessPiece::addSlides(const Board& board, int square, int owner, const int* steps, int count,
                           std::vector<MoveInput>& moves) {
    for (int i = 0; i < count; ++i) {
        const int n = getRayLength(board, square, owner, steps[i]);
        // Nearest square first; only the last one can be a capture.
        for (int k = 1; k <= n; ++k) addMove(moves, square, square + k * steps[i]);
    }
}

void ChessPiece::addSteps(const Board& board, int square, int owner, const int* steps, int count,
                          std::vector<MoveInput>& moves) {
    for (int i = 0; i < count; ++i) {
        // Each step is tried once. Border squares and own pieces fail the test, but the target
        // must still be an index the board accepts, or it throws.
        if (board.isValidMoveToField(square + steps[i], owner)) {
            addMove(moves, square, square + steps[i]);
        }
    }
}

}  // namespace kestrion
