#pragma once

#include <optional>

#include "engines/EngineSettings.h"

namespace kestrion {

// The rule that turns a board program's clock into the engine's settings, for both protocols:
// what is left of the clock after a reserve is spread evenly over the moves to go, each move
// also spends three quarters of the increment it brings, and no move is given more than the
// clock holds. The engine gets it as a time budget (game mode 2) to the millisecond.
struct ClockBudget {
    // Moves a clock is spread over when the board program names no end of the period (sudden
    // death, or a period with no moves left): spending a fixed share of what is left can never
    // run the clock out.
    static constexpr int HORIZON_MOVES = 40;
    // The longest twentieth of the clock kept back (see Clock::keepTwentieth).
    static constexpr long long MAX_TWENTIETH_MILLIS = 1000;

    // The engine's side of a board program's clock. Times are milliseconds; below 0 (a clock
    // that ran over) counts as 0.
    struct Clock {
        long long remainingMillis = 0;
        // Added to the clock after each move.
        long long incrementMillis = 0;
        // Moves to the end of the period, this one included; 0 or less: none named.
        int movesToGo = 0;
        // A fixed time for this one move: the clock, the increment and the moves to go are not
        // read.
        std::optional<long long> moveTimeMillis = std::nullopt;
        // Kept back from every timed move for the way to the board program and back.
        long long overheadMillis = 0;
        // Whether a twentieth of the clock, at most MAX_TWENTIETH_MILLIS, is kept back as well,
        // so that a long clock keeps a larger margin than the overhead alone.
        bool keepTwentieth = false;
    };

    // The settings the engine searches with: the base settings in game mode 2, with the
    // budget and move count below and their TIME_HOLE (the engine's own reserve) cut to a
    // move's share when that is smaller, so that its timer is never negative.
    EngineSettings settings;
    // The budget for `moves` moves, as the engine's timer gets it.
    long long millis = 0;
    int moves = 1;
    // One move's share in whole milliseconds.
    long long millisPerMove = 0;
    // The most this move may take, for an engine that keeps its own time (SearchLimits::
    // maximumMillis): room beyond the share for a move that needs it, up to four shares but
    // never more than a third of what is usable, so that one hard move cannot spend the
    // clock. Exactly the share for a fixed move time and for the last move of a period, which
    // have nothing to borrow from.
    long long maximumMillis = 0;

    static ClockBudget create(const Clock& clock, const EngineSettings& base);
};

}  // namespace kestrion
