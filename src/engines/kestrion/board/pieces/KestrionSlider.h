#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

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
    // empty squares before it. The directions are unrolled in their order, each step a
    // constant of its own ray test.
    template <const auto& kDirections>
    static int generateHitMoves(int piece, int attackerValue, int square, int count,
                                KestrionMoveList& moves, const KestrionVictimValues& victims,
                                std::uint64_t occupied, std::uint64_t enemies) {
        const HitFrame frame{piece, attackerValue, square,   KestrionBoard::BOARD121[square],
                             moves, victims,       occupied, enemies};
        return hitRays<kDirections>(std::make_index_sequence<std::size(kDirections)>{}, frame,
                                    count);
    }

private:
    // What every ray test of one piece shares.
    struct HitFrame {
        int piece;
        int attackerValue;
        int square;
        int from;  // square number
        KestrionMoveList& moves;
        const KestrionVictimValues& victims;
        std::uint64_t occupied;
        std::uint64_t enemies;
    };

    template <const auto& kDirections, std::size_t... I>
    static int hitRays(std::index_sequence<I...>, const HitFrame& frame, int count) {
        ((count = hitRay<kDirections[I]>(frame, count)), ...);
        return count;
    }

    template <int kStep>
    static int hitRay(const HitFrame& frame, int count) {
        const int first =
            KestrionPiece::firstEnemyOnRay<kStep>(frame.from, frame.occupied, frame.enemies);
        if (first < 0) return count;
        const int to = KestrionBoard::BOARD64[first];
        KestrionPiece::addCapture(frame.moves, count, frame.square, to, frame.piece,
                                  frame.victims[to] - frame.attackerValue);
        return count + 1;
    }
};

}  // namespace kestrion
