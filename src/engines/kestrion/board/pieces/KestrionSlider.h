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

    template <int N>
    static int generateHitMoves(const int (&directions)[N], int piece, int attackerValue,
                                int square, int count, KestrionMoveList& moves,
                                const KestrionTargetFields& targets,
                                const KestrionVictimValues& victims) {
        for (int d : directions) {
            int to = square + d;
            while (targets[to] && victims[to] == 0) to += d;
            const int victim = targets[to] ? victims[to] : 0;
            if (victim != 0) {
                KestrionPiece::addCapture(moves, count++, square, to, piece,
                                          victim - attackerValue);
            }
        }
        return count;
    }
};

}  // namespace kestrion
