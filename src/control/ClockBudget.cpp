#include "control/ClockBudget.h"

#include <algorithm>
#include <limits>

namespace kestrion {

namespace {

// The longest budget the engine's settings hold (their seconds are an int).
constexpr long long MAX_BUDGET_MILLIS = 1000LL * std::numeric_limits<int>::max();

// Three quarters, rounded down, without overflowing on any clock a board program may send.
long long threeQuarters(long long millis) { return millis / 4 * 3 + millis % 4 * 3 / 4; }

}  // namespace

ClockBudget ClockBudget::create(const Clock& clock, const EngineSettings& base) {
    ClockBudget budget{base, 0, 1, 0, 0};
    const long long overhead = std::max(clock.overheadMillis, 0LL);
    long long usable = 0;
    long long increment = 0;
    if (clock.moveTimeMillis) {
        usable = std::max(*clock.moveTimeMillis, 0LL) - overhead;
    } else {
        budget.moves = clock.movesToGo > 0 ? clock.movesToGo : HORIZON_MOVES;
        const long long remaining = std::max(clock.remainingMillis, 0LL);
        const long long twentieth =
            clock.keepTwentieth ? std::min(remaining / 20, MAX_TWENTIETH_MILLIS) : 0;
        usable = remaining - overhead - twentieth;
        // Most of the increment is spent on the move it comes with.
        increment = threeQuarters(std::max(clock.incrementMillis, 0LL));
    }
    usable = std::max(usable, 0LL);
    const int moves = budget.moves;
    const long long evenShare = usable / moves;
    budget.millisPerMove = increment >= usable - evenShare ? usable : evenShare + increment;
    budget.maximumMillis = budget.millisPerMove;
    if (moves > 1) {
        const long long share = budget.millisPerMove;
        // Four shares where they fit below the usable time, without overflowing.
        const long long fourShares = share <= usable / 4 ? share * 4 : usable;
        budget.maximumMillis = std::max(share, std::min(fourShares, usable / 3));
    }
    // The whole budget to the millisecond, not the rounded share times the moves: the even
    // share of a clock is rarely a whole number of milliseconds. Both candidates are whole
    // numbers, exact in a double below the limit.
    const double total =
        std::min(static_cast<double>(usable) + static_cast<double>(increment) * moves,
                 static_cast<double>(usable) * moves);
    budget.millis = total >= static_cast<double>(MAX_BUDGET_MILLIS) ? MAX_BUDGET_MILLIS
                                                                    : static_cast<long long>(total);

    EngineSettings& settings = budget.settings;
    settings.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVES);
    settings.setTimeBudgetMillis(budget.millis);
    settings.setInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT, moves);
    // The engine's own reserve comes off each move's share; a share smaller than the reserve
    // keeps none, so that the timer is never negative (it then stops the search once its
    // first iteration is done).
    settings.setDouble(
        EngineSettings::TIME_HOLE,
        std::min(settings.getDouble(EngineSettings::TIME_HOLE), budget.millis / 1000.0 / moves));
    return budget;
}

}  // namespace kestrion
