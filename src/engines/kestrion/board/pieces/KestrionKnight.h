#pragma once

#include "engines/kestrion/board/pieces/KestrionPiece.h"

namespace kestrion {

// Knight moves. Captures are ordered most valuable victim first, the knight's 300 taken off.
class KestrionKnight {
public:
    static constexpr int OFFSETS[8] = {19, 21, 12, -8, -19, -21, -12, 8};
    static constexpr int ATTACKER_VALUE = 300;

    // All moves of the knight on `square`, appended from record `count`; returns the new count.
    static int generateMoves(int square, int count, KestrionMoveList& moves,
                             const KestrionTargetFields& targets,
                             const KestrionVictimValues& victims) {
        for (int d : OFFSETS) {
            const int to = square + d;
            if (!targets[to]) continue;
            const int victim = victims[to];
            if (victim != 0) {
                KestrionPiece::addCapture(moves, count++, square, to, PIECE_KNIGHT,
                                          victim - ATTACKER_VALUE);
            } else {
                moves.slot(count++).setGenerated(square, to, PIECE_KNIGHT);
            }
        }
        return count;
    }

    // Captures only.
    static int generateHitMoves(int square, int count, KestrionMoveList& moves,
                                const KestrionVictimValues& victims) {
        for (int d : OFFSETS) {
            const int victim = victims[square + d];
            if (victim == 0) continue;
            KestrionPiece::addCapture(moves, count++, square, square + d, PIECE_KNIGHT,
                                      victim - ATTACKER_VALUE);
        }
        return count;
    }
};

}  // namespace kestrion
