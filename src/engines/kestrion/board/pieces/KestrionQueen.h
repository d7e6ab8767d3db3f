#pragma once

#include "engines/kestrion/board/pieces/KestrionSlider.h"

namespace kestrion {

// Queen moves: the bishop's directions, then the rook's.
class KestrionQueen {
public:
    static constexpr int DIRECTIONS[8] = {9, -9, 11, -11, 1, -1, 10, -10};
    static constexpr int ATTACKER_VALUE = 900;

    static int generateMoves(int square, int count, KestrionMoveList& moves,
                             const KestrionTargetFields& targets,
                             const KestrionVictimValues& victims) {
        return KestrionSlider::generateMoves(DIRECTIONS, PIECE_QUEEN, ATTACKER_VALUE, square, count,
                                             moves, targets, victims);
    }
    static int generateHitMoves(int square, int count, KestrionMoveList& moves,
                                const KestrionVictimValues& victims, std::uint64_t occupied,
                                std::uint64_t enemies) {
        return KestrionSlider::generateHitMoves<DIRECTIONS>(
            PIECE_QUEEN, ATTACKER_VALUE, square, count, moves, victims, occupied, enemies);
    }
};

}  // namespace kestrion
