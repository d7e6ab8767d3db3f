/*
 * Checks how time controls are read, written and counted, and how a GameClock spends the time they
 * grant. Controls are given in seconds and clock times in milliseconds. The tests pass the current
 * time into each call that depends on it, so nothing has to wait. A clock is started for one
 * colour; each press then charges the running side, credits what the control grants for the move
 * and sets the other side running.
 */
#include <gtest/gtest.h>

#include "model/board/Board.h"
#include "model/game/GameClock.h"
#include "model/game/TimeControl.h"

namespace kestrion {
namespace {

struct ControlCase {
    std::string text;
    std::optional<std::string> written;  // no value: refused
};

// The written form may differ from the text read: an increment of zero is dropped, so 60+0 comes
// back as 60, and ? comes back as -.
TEST(TimeControlTest, ReadsAndWritesTheTagSyntax) {
    const std::vector<ControlCase> cases = {
        {"-", "-"},
        {"?", "-"},
        {"3", "3"},
        {"300+3", "300+3"},
        {"60+0", "60"},
        {"0+2", "0+2"},
        {"40/5400+30", "40/5400+30"},
        {"40/7200:20/3600:900+30", "40/7200:20/3600:900+30"},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"abc", std::nullopt},
        {"300+", std::nullopt},
        {"+3", std::nullopt},
        {"0/300", std::nullopt},
        {"-5", std::nullopt},
        {"300:40/60", std::nullopt},  // nothing can follow a period for the rest of the game
        {"*300", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"300 ", std::nullopt},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<TimeControl> control = TimeControl::parse(c.text);
        // This has to be an ASSERT: if a text that should be refused were accepted, going on would
        // dereference an empty expected value below.
        ASSERT_EQ(control.has_value(), c.written.has_value());
        if (control) {
            EXPECT_EQ(control->toString(), *c.written);
        }
    }
}

// A last period with a move count repeats: after 85 moves two rounds of 40 are done and 5 of the
// third, which leaves 35. A result of 0 means that no move count has to be reached. Periods are
// numbered from 0, so move 40 leads into period 1.
TEST(TimeControlTest, CountsMovesToGoThroughRepeatingPeriods) {
    const TimeControl classical = *TimeControl::parse("40/5400+30");
    EXPECT_EQ(classical.movesToGo(0), 40);
    EXPECT_EQ(classical.movesToGo(39), 1);
    EXPECT_EQ(classical.movesToGo(40), 40);
    EXPECT_EQ(classical.movesToGo(85), 35);
    const TimeControl twoPeriods = *TimeControl::parse("40/7200:3600");
    EXPECT_EQ(twoPeriods.movesToGo(39), 1);
    EXPECT_EQ(twoPeriods.movesToGo(40), 0);
    EXPECT_EQ(twoPeriods.periodAfter(40), 1);
    EXPECT_EQ(TimeControl::parse("300+3")->movesToGo(12), 0);
}

TEST(GameClockTest, RunsForTheSideToMoveAndAddsTheIncrement) {
    GameClock clock(*TimeControl::parse("60+2"));
    EXPECT_FALSE(clock.isRunning());
    clock.start(COLOR_WHITE, 1000);
    EXPECT_EQ(clock.remaining(COLOR_WHITE, 6000), 55000);
    EXPECT_EQ(clock.remaining(COLOR_BLACK, 6000), 60000);
    clock.press(6000);  // White took 5 s and gets 2 back
    EXPECT_EQ(clock.remaining(COLOR_WHITE, 9000), 57000);
    EXPECT_EQ(clock.remaining(COLOR_BLACK, 9000), 57000);
    EXPECT_EQ(clock.getRunningColor(), COLOR_BLACK);
    // Black is charged for 6000 to 10000, which is 4 s, and gets no increment because no move was
    // completed. From then on a later time changes nothing.
    clock.stop(10000);
    EXPECT_EQ(clock.remaining(COLOR_BLACK, 99000), 56000);
    EXPECT_FALSE(clock.flagFallen(99000));
}

TEST(GameClockTest, OnlyTheRunningSidesFlagFalls) {
    GameClock clock(*TimeControl::parse("3"));
    clock.start(COLOR_BLACK, 0);
    EXPECT_FALSE(clock.flagFallen(2999));
    // The flag falls when the remaining time reaches exactly zero; one millisecond earlier it
    // still stands.
    EXPECT_EQ(clock.flagFallen(3000), COLOR_BLACK);
    // A default TimeControl sets no limit, so the clock can run without a flag ever falling.
    GameClock none{TimeControl()};
    none.start(COLOR_WHITE, 0);
    EXPECT_FALSE(none.flagFallen(1'000'000));
}

TEST(GameClockTest, APeriodsLastMoveBringsTheNextPeriodsTime) {
    GameClock clock(*TimeControl::parse("2/60:30"));
    clock.start(COLOR_WHITE, 0);
    // The presses come at 1000, 2000, 3000 and 4000, the first and third being White's. A side's
    // second press completes its two-move period and adds the 30 s of the next one.
    for (int move = 0; move < 4; ++move) clock.press(1000 * (move + 1));
    // Each side made two moves of a second each: 58 s + 30 s.
    EXPECT_EQ(clock.remaining(COLOR_WHITE, 4000), 88000);
    EXPECT_EQ(clock.movesToGo(COLOR_WHITE), 0);
    EXPECT_EQ(clock.remaining(COLOR_BLACK, 4000), 88000);
}

TEST(GameClockTest, TakeBackRunsTheSideAgainWithoutGivingTimeBack) {
    GameClock clock(*TimeControl::parse("40/600"));
    clock.start(COLOR_WHITE, 0);
    clock.press(10000);
    EXPECT_EQ(clock.movesToGo(COLOR_WHITE), 39);
    // Black's clock ran from 10000 to 12000, so Black is charged 2 s. White's move count goes back
    // to 40, but the 10 s spent on the withdrawn move stay spent.
    clock.takeBack(COLOR_WHITE, 12000);
    EXPECT_EQ(clock.getRunningColor(), COLOR_WHITE);
    EXPECT_EQ(clock.movesToGo(COLOR_WHITE), 40);
    EXPECT_EQ(clock.remaining(COLOR_WHITE, 12000), 590000);
    EXPECT_EQ(clock.remaining(COLOR_BLACK, 12000), 598000);
}

}  // namespace
}  // namespace kestrion
