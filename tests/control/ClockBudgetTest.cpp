// The one rule that turns a board program's clock into the engine's time budget, as the XBoard
// front end reads its level and time commands and the UCI front end its go command.
#include <gtest/gtest.h>

#include <limits>

#include "control/ClockBudget.h"

namespace kestrion {
namespace {

using Clock = ClockBudget::Clock;

TEST(ClockBudgetTest, SpreadsWhatIsLeftOverTheMovesToGo) {
    struct Budget {
        long long millis;  // for all the moves
        int moves;
        long long millisPerMove;
        double timer;             // seconds the engine's timer allows one move
        long long maximumMillis;  // the hard limit of an engine that keeps its own time
    };
    struct Case {
        const char* name;
        Clock clock;
        Budget expected;
        double baseHole = 0.1;  // the engine's own reserve before the clock is applied
    };
    const Case cases[] = {
        // XBoard level: the period's time over its moves; MPS 0 is sudden death.
        {"level 40 5",
         {.remainingMillis = 300000, .movesToGo = 40},
         {300000, 40, 7500, 7.4, 30000}},
        {"sudden death", {.remainingMillis = 120000}, {120000, 40, 3000, 2.9, 12000}},
        {"larger reserve",
         {.remainingMillis = 300000, .movesToGo = 40},
         {300000, 40, 7500, 7.2, 30000},
         0.3},
        // A share below the engine's reserve keeps none of it.
        {"tiny share", {.remainingMillis = 2000, .movesToGo = 40}, {2000, 40, 50, 0.0, 200}},
        // XBoard time: one second for the way there and back, kept to the millisecond.
        {"time 6050",
         {.remainingMillis = 60500, .movesToGo = 40, .overheadMillis = 1000},
         {59500, 40, 1487, 59.5 / 40 - 0.1, 5948}},
        {"time 50",
         {.remainingMillis = 500, .movesToGo = 40, .overheadMillis = 1000},
         {0, 40, 0, 0, 0}},
        {"ran over", {.remainingMillis = -3000, .overheadMillis = 1000}, {0, 40, 0, 0.0, 0}},
        // UCI movetime: this move alone, less the overhead; the clock is not read.
        {"movetime 1000",
         {.remainingMillis = 1, .movesToGo = 5, .moveTimeMillis = 1000, .overheadMillis = 50},
         {950, 1, 950, 0.85, 950}},
        {"movetime 30", {.moveTimeMillis = 30, .overheadMillis = 50}, {0, 1, 0, 0.0, 0}},
        // UCI clocks: the overhead and a twentieth of the clock (at most a second) stay back,
        // three quarters of the increment come on top, never more than the clock holds.
        {"wtime 60000",
         {.remainingMillis = 60000, .overheadMillis = 50, .keepTwentieth = true},
         {58950, 40, 1473, 58.95 / 40 - 0.1, 5892}},
        {"wtime 600000",
         {.remainingMillis = 600000, .overheadMillis = 50, .keepTwentieth = true},
         {598950, 40, 14973, 598.95 / 40 - 0.1, 59892}},
        {"winc 2000",
         {.remainingMillis = 10000,
          .incrementMillis = 2000,
          .overheadMillis = 50,
          .keepTwentieth = true},
         {69450, 40, 1736, 9.45 / 40 + 1.5 - 0.1, 3150}},
        {"movestogo 1",
         {.remainingMillis = 5000, .movesToGo = 1, .overheadMillis = 50, .keepTwentieth = true},
         {4700, 1, 4700, 4.6, 4700}},
        {"winc 5000",
         {.remainingMillis = 100,
          .incrementMillis = 5000,
          .overheadMillis = 50,
          .keepTwentieth = true},
         {1800, 40, 45, 0.0, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings base;
        base.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
        base.setDouble(EngineSettings::TIME_HOLE, c.baseHole);
        const ClockBudget budget = ClockBudget::create(c.clock, base);
        const Budget& want = c.expected;
        EXPECT_EQ(budget.millis, want.millis);
        EXPECT_EQ(budget.moves, want.moves);
        EXPECT_EQ(budget.millisPerMove, want.millisPerMove);
        EXPECT_EQ(budget.maximumMillis, want.maximumMillis);
        const EngineSettings& settings = budget.settings;
        EXPECT_EQ(settings.getGameMode(), EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVES);
        EXPECT_EQ(settings.getInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT), want.moves);
        EXPECT_EQ(settings.getInt(EngineSettings::FIXED_TIME_PER_MOVES_SECONDS),
                  want.millis / 1000);
        EXPECT_NEAR(settings.getTimerSeconds(), want.timer, 1e-9);
    }
}

// Whatever numbers a board program sends, the budget is what the settings can hold and the
// arithmetic never overflows.
TEST(ClockBudgetTest, AnyClockFitsTheSettings) {
    constexpr long long MAX = std::numeric_limits<long long>::max();
    constexpr long long LIMIT = 1000LL * std::numeric_limits<int>::max();
    const Clock clocks[] = {
        {.remainingMillis = MAX, .incrementMillis = MAX, .keepTwentieth = true},
        {.remainingMillis = MAX, .movesToGo = std::numeric_limits<int>::max()},
        {.moveTimeMillis = MAX, .overheadMillis = MAX},
        {.remainingMillis = MAX, .overheadMillis = -MAX},
    };
    for (const Clock& clock : clocks) {
        const ClockBudget budget = ClockBudget::create(clock, EngineSettings());
        EXPECT_GE(budget.millis, 0);
        EXPECT_LE(budget.millis, LIMIT);
        EXPECT_GE(budget.settings.getTimerSeconds(), 0.0);
        EXPECT_GE(budget.maximumMillis, budget.millisPerMove);
    }
}

}  // namespace
}  // namespace kestrion
