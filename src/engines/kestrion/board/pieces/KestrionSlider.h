#pragma once

#include "engines/kestrion/board/pieces/KestrionPiece.h"

namespace kestrion {

// Shared ray walk of bishop, rook and queen: along each direction over empty squares, ending
// with a capture on the first enemy piece or before the first own piece or the border.
class KestrionSlider {
public:
    template <int N>
    static int generateMoves(const int (&directions)[N], int piece, int attackerValue, int square,
                             int count, KestrionMoveList& moves,
                             const KestrionTargetFields& targets,
                             const KestrionVictimValues& victims) {
        for (int d : directions) {
            for (int to = square + d; targets[to]; to += d) {
                const int victim = victims[to];
                if (victim != 0) {
                    KestrionPiece::addCapture(moves, count++, square, to, piece,
                                              victim - attackerValue);
                    break;
                }
                moves.slot(count++).setGenerated(square, to, piece);
            }
        }
        return count;
    }

    // Captures only: per direction the first piece on the ray, found from the board's piece
    // squares (`occupied`: both sides, `enemies`: the side to be captured) without walking the
    // empty squares before it.
    template <int N>
    static int generateHitMoves(const int (&directions)[N], int piece, int attackerValue,
                                int square, int count, KestrionMoveList& moves,
                                const KestrionVictimValues& victims, std::uint64_t occupied,
                                std::uint64_t enemies) {
        const int from = KestrionBoard::BOARD121[square];
        for (int d : directions) {
            const int first = KestrionPiece::firstEnemyOnRay(from, d, occupied, enemies);
            if (first < 0) continue;
            const int to = KestrionBoard::BOARD64[first];
            KestrionPiece::addCapture(moves, count++, square, to, piece,
                                      victims[to] - attackerValue);
        }
        return count;
    }
};

}  // namespace kestrion
