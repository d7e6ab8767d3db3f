#pragma once

#include "engines/kestrion/board/pieces/KestrionPiece.h"

namespace kestrion {

// King moves and castling. Every king step carries the capture flag and an ordering score of
// its victim less 90000, also a step to an empty square: that way a king move at the horizon
// is always followed by the capture search once the iterations are deep enough.
class KestrionKing {
public:
    static constexpr int OFFSETS[8] = {1, -1, 10, -10, 11, -11, -9, 9};
    static constexpr int ATTACKER_VALUE = 90000;

    static int generateMoves(int square, int count, KestrionMoveList& moves,
                             const KestrionTargetFields& targets,
                             const KestrionVictimValues& victims, const KestrionBoardArray& board,
                             int colour) {
        for (int d : OFFSETS) {
            const int to = square + d;
            if (!targets[to]) continue;
            KestrionPiece::addCapture(moves, count++, square, to, PIECE_KING,
                                      victims[to] - ATTACKER_VALUE);
        }
        return generateCastlings(square, count, moves, board, colour);
    }

    static int generateHitMoves(int square, int count, KestrionMoveList& moves,
                                const KestrionVictimValues& victims) {
        for (int d : OFFSETS) {
            const int victim = victims[square + d];
            if (victim == 0) continue;
            KestrionPiece::addCapture(moves, count++, square, square + d, PIECE_KING,
                                      victim - ATTACKER_VALUE);
        }
        return count;
    }

private:
    static bool isUnmovedRook(std::int64_t code) {
        return (code & PIECE_ROOK) && !(code & FIELD_MOVED);
    }
    static bool isSafe(const KestrionBoardArray& board, int square, int colour) {
        return !KestrionPiece::isKingAttacked(board, square, colour);
    }

    // Long castling first, then short. The rights are the moved bits of the king and the
    // corner rook; an enemy rook in the corner would give check along the empty rank, so
    // its colour needs no test. Only the squares the king stands on or crosses must be safe;
    // the king's own square is tested once for both sides.
    static int generateCastlings(int square, int count, KestrionMoveList& moves,
                                 const KestrionBoardArray& board, int colour) {
        const int home = colour == OWNER_BLACK ? 95 : 25;
        if (square != home || (board[home] & FIELD_MOVED)) return count;
        int homeSafe = -1;  // not tested yet
        const auto isHomeSafe = [&] {
            if (homeSafe < 0) homeSafe = isSafe(board, home, colour) ? 1 : 0;
            return homeSafe == 1;
        };
        const int longCorner = home - 4;
        if (isUnmovedRook(board[longCorner]) && (board[home - 1] & FIELD_EMPTY) &&
            (board[home - 2] & FIELD_EMPTY) && (board[home - 3] & FIELD_EMPTY) && isHomeSafe() &&
            isSafe(board, home - 1, colour) && isSafe(board, home - 2, colour)) {
            KestrionMove& move = moves.slot(count++);
            move.setGenerated(home, home - 2, PIECE_KING);
            move.castlingType = KestrionMove::CASTLING_LONG;
            move.castlingRook = longCorner;
        }
        const int shortCorner = home + 3;
        if (isUnmovedRook(board[shortCorner]) && (board[home + 1] & FIELD_EMPTY) &&
            (board[home + 2] & FIELD_EMPTY) && isHomeSafe() && isSafe(board, home + 1, colour) &&
            isSafe(board, home + 2, colour)) {
            KestrionMove& move = moves.slot(count++);
            move.setGenerated(home, home + 2, PIECE_KING);
            move.castlingType = KestrionMove::CASTLING_SHORT;
            move.castlingRook = shortCorner;
        }
        return count;
    }
};

}  // namespace kestrion
