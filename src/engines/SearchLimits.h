#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrion {

// What one search is limited to besides its time and depth (which the request's clock and
// settings give): part of the search request, so they hold for that search only. An engine
// that cannot honour one plays as if it were unset.
struct SearchLimits {
    // Stop after about this many nodes (UCI go nodes).
    std::optional<std::int64_t> nodes;
    // Look for a mate in this many moves; the search ends when it has found one that short
    // (UCI go mate).
    std::optional<int> mateMoves;
    // Only these root moves, in coordinates ("e2e4", "e7e8q"); empty: all legal moves (UCI go
    // searchmoves).
    std::vector<std::string> searchMoves;
    // Search until stopped: the time and the depth do not end it (UCI go infinite, XBoard
    // analyze).
    bool infinite = false;
    // Think on the opponent's time: like `infinite` until Engine::ponderHit, from when the
    // time counts (UCI go ponder, XBoard hard).
    bool ponder = false;
};

}  // namespace kestrion
