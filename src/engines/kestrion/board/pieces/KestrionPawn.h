#pragma once

#include "engines/kestrion/board/pieces/KestrionPiece.h"

namespace kestrion {

// Pawn moves: push (four promotions on the last rank), double step of an unmoved pawn, then
// for each diagonal its capture (four capturing promotions on the last rank) and en passant.
class KestrionPawn {
public:
    static constexpr int ATTACKER_VALUE = 100;
    // Promotion pieces in the order they are generated.
    static constexpr int PROMOTIONS[4] = {PIECE_KNIGHT, PIECE_QUEEN, PIECE_ROOK, PIECE_BISHOP};

    static int generateMoves(int square, int count, KestrionMoveList& moves,
                             const KestrionBoardArray& board, int colour,
                             const KestrionVictimValues& victims, std::uint64_t captureTargets) {
        const int p = colour == OWNER_BLACK ? -1 : 1;
        const int t1 = square + 10 * p;
        if (board[t1] & FIELD_EMPTY) {
            if (isPromotionRank(t1)) {
                for (int promotion : PROMOTIONS) {
                    moves.slot(count++).setGenerated(square, t1, PIECE_PAWN, promotion);
                }
            } else {
                moves.slot(count++).setGenerated(square, t1, PIECE_PAWN);
            }
            // The moved bit, not the rank, tells whether the pawn may still double-step.
            const int t2 = square + 20 * p;
            if (!(board[square] & FIELD_MOVED) && (board[t2] & FIELD_EMPTY)) {
                moves.slot(count++).setGenerated(square, t2, PIECE_PAWN, PIECE_PAWN, t1);
            }
        }
        return generateHitMoves(square, count, moves, board, colour, victims, captureTargets);
    }

    // Captures only; `captureTargets` are the victims' piece squares and the en-passant
    // square, if any.
    static int generateHitMoves(int square, int count, KestrionMoveList& moves,
                                const KestrionBoardArray& board, int colour,
                                const KestrionVictimValues& victims, std::uint64_t captureTargets) {
        const int n = KestrionBoard::BOARD121[square];
        const std::uint64_t reach = colour == OWNER_BLACK ? KestrionPiece::BLACK_PAWN_SQUARES[n]
                                                          : KestrionPiece::WHITE_PAWN_SQUARES[n];
        if (!(reach & captureTargets)) return count;
        const int p = colour == OWNER_BLACK ? -1 : 1;
        for (int t : {square + 11 * p, square + 9 * p}) {
            const int victim = victims[t];
            if (victim != 0) {
                if (isPromotionRank(t)) {
                    for (int promotion : PROMOTIONS) {
                        KestrionMove& move = moves.slot(count++);
                        move.setGenerated(square, t, PIECE_PAWN, promotion);
                        move.capture = true;
                        move.orderingScore = victim - ATTACKER_VALUE;
                    }
                } else {
                    KestrionPiece::addCapture(moves, count++, square, t, PIECE_PAWN,
                                              victim - ATTACKER_VALUE);
                }
            }
            if (board[KestrionBoard::IDX_ENPASSANT_FIELD] == t) {
                KestrionMove& move = moves.slot(count++);
                move.setGenerated(square, t, PIECE_PAWN);
                move.enPassant = true;
                move.enPassantTakenField = t - 10 * p;
                move.capture = true;
                move.orderingScore = victim - ATTACKER_VALUE;
            }
        }
        return count;
    }

    // The pawns among `pawns` (square bits, of `colour`) that have a square of `targets` one
    // diagonal step forward: shifting the targets back by a diagonal step finds them all at
    // once, the file masks keeping a step from wrapping around the board's edge.
    static std::uint64_t getCapturers(std::uint64_t pawns, std::uint64_t targets, int colour) {
        constexpr std::uint64_t FILE_A = 0x0101010101010101ull;
        constexpr std::uint64_t FILE_H = FILE_A << 7;
        if (colour == OWNER_BLACK) {
            return pawns & (((targets << 9) & ~FILE_A) | ((targets << 7) & ~FILE_H));
        }
        return pawns & (((targets >> 7) & ~FILE_A) | ((targets >> 9) & ~FILE_H));
    }

private:
    static bool isPromotionRank(int square) { return square > 90 || square < 29; }
};

}  // namespace kestrion
