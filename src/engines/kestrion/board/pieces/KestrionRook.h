#pragma once

#include "engines/kestrion/board/pieces/KestrionSlider.h"

namespace kestrion {

// Rook moves along ranks and files.
class KestrionRook {
public:
    static constexpr int DIRECTIONS[4] = {1, -1, 10, -10};
    static constexpr int ATTACKER_VALUE = 500;

    static int generateMoves(int square, int count, KestrionMoveList& moves,
                             const KestrionTargetFields& targets,
                             const KestrionVictimValues& victims) {
        return KestrionSlider::generateMoves(DIRECTIONS, PIECE_ROOK, ATTACKER_VALUE, square, count,
                                             moves, targets, victims);
    }
    static int generateHitMoves(int square, int count, KestrionMoveList& moves,
                                const KestrionVictimValues& victims, std::uint64_t occupied,
                                std::uint64_t enemies) {
        return KestrionSlider::generateHitMoves<DIRECTIONS>(
            PIECE_ROOK, ATTACKER_VALUE, square, count, moves, victims, occupied, enemies);
    }
};

}  // namespace kestrion
