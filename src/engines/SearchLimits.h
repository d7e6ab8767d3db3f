#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrion {

// What one search is limited to besides its game mode: set on the engine before a start, they
// hold for that search only. An engine that cannot honour one plays as if it were unset.
struct SearchLimits {
    // Stop after about this many nodes.
    std::optional<std::int64_t> nodes;
    // Look for a mate in this many moves; the search ends when it has found one that short.
    std::optional<int> mateMoves;
    // Only these root moves, in coordinates ("e2e4", "e7e8q"); empty: all legal moves.
    std::vector<std::string> searchMoves;
    // Search until stopped: the game mode's time and depth do not end it.
    bool infinite = false;
    // Think on the opponent's time: like `infinite` until Engine::ponderHit, from when the game
    // mode's time counts.
    bool ponder = false;
    // The most this move may take in milliseconds, when the clock leaves room beyond the game
    // mode's share of a move: the share is what the engine aims at, this is its hard limit
    // (the engine's timer stops it there).
    std::optional<long long> maximumMillis;
};

}  // namespace kestrion
