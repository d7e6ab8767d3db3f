#pragma once

#include "engines/kestrion/board/pieces/KestrionSlider.h"

namespace kestrion {

// Bishop moves along the diagonals.
class KestrionBishop {
public:
    static constexpr int DIRECTIONS[4] = {9, -9, 11, -11};
    static constexpr int ATTACKER_VALUE = 300;

    static int generateMoves(int square, int count, KestrionMoveList& moves,
                             const KestrionTargetFields& targets,
                             const KestrionVictimValues& victims) {
        return KestrionSlider::generateMoves(DIRECTIONS, PIECE_BISHOP, ATTACKER_VALUE, square,
                                             count, moves, targets, victims);
    }
    static int generateHitMoves(int square, int count, KestrionMoveList& moves,
                                const KestrionVictimValues& victims, std::uint64_t occupied,
                                std::uint64_t enemies) {
        return KestrionSlider::generateHitMoves<DIRECTIONS>(
            PIECE_BISHOP, ATTACKER_VALUE, square, count, moves, victims, occupied, enemies);
    }
};

}  // namespace kestrion
