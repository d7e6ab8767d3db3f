// When the clocks of a timed game start. By default they rest until White and then Black have
// made a first move, as in online play; the preference "at once" runs the side to move's clock
// from the start. The first game of the window is timed by the remembered time control.
//
// The clocks run on the test's own time line, which moves only when the test says so.
#include <gtest/gtest.h>

#include <QTest>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/board/ClockPanel.h"
#include "control/GameController.h"
#include "control/player/PlayerEngine.h"

namespace kestrion {
namespace {

class ClockStartTest : public test::DesktopFixture {
protected:
    // The window opens on a remembered time control of 3 minutes + 2 seconds.
    void openWindow(std::string_view clockStart) {
        writeDesktopSettings(false, true);
        DesktopSettings settings(userDirectory() / "desktop-0.5.xml");
        settings.setString(DesktopSettings::TIME_CONTROL, "180+2");
        settings.setString(DesktopSettings::CLOCK_START, std::string(clockStart));
        settings.save(userDirectory() / "desktop-0.5.xml");
        writeEngineSettings(2);
        startDesktop();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game().isTimed());
        game().setTimeSource([this] { return time_; });
    }

    DesktopGame& game() { return *controller().getGame(); }

    void pass(long long millis) {
        time_ += millis;
        desktop().updateClocks();
    }

    std::string clockText(int color) {
        return desktop().getCurrentBoardFrame()->getClockPanel().getClockText(color).toStdString();
    }

    long long time_ = 5'000'000;
};

TEST_F(ClockStartTest, TheClocksRestUntilEachSideHasMadeItsFirstMove) {
    openWindow(DesktopSettings::CLOCK_START_FIRST_MOVE);
    if (HasFatalFailure()) return;
    // The window has been open a while: no clock has run.
    pass(60'000);
    EXPECT_FALSE(game().runningClock());
    EXPECT_EQ(clockText(COLOR_WHITE), "White  3:00");
    EXPECT_EQ(clockText(COLOR_BLACK), "Black  3:00");

    // White's first move is free, and so is Black's answer however long it thinks.
    clickMove("e2", "e4");
    ASSERT_TRUE(game().isEngineComputing());
    pass(4'000);
    EXPECT_FALSE(game().runningClock());
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(game().remainingMillis(COLOR_WHITE), 180'000);
    EXPECT_EQ(game().remainingMillis(COLOR_BLACK), 180'000);

    // From then on the side to move's clock runs as on any chess clock.
    EXPECT_EQ(game().runningClock(), COLOR_WHITE);
    pass(1'500);
    EXPECT_EQ(clockText(COLOR_WHITE), "White  2:58");
    EXPECT_EQ(clockText(COLOR_BLACK), "Black  3:00");

    // Taken back to the start, the clocks rest again, with the time spent kept spent.
    triggerMenuItem("Menu.Game.TakeBack");
    ASSERT_TRUE(game().getReadableGame()->getHistoryMoves().empty());
    EXPECT_FALSE(game().runningClock());
    pass(10'000);
    EXPECT_EQ(game().remainingMillis(COLOR_WHITE), 178'500);
    EXPECT_EQ(game().remainingMillis(COLOR_BLACK), 180'000);
}

TEST_F(ClockStartTest, StartedAtOnceWhitesClockRunsFromTheStart) {
    openWindow(DesktopSettings::CLOCK_START_AT_ONCE);
    if (HasFatalFailure()) return;
    // The clock started on the steady clock before the test's time line took over: a new game
    // starts it on the test's.
    auto next = std::make_unique<GameController>(controller().createPlayerHuman(),
                                                 controller().getDefaultPlayerEngine());
    next->setTimeControl("180+2");
    game().replaceGame(std::move(next));
    EXPECT_EQ(game().runningClock(), COLOR_WHITE);
    pass(1'500);
    EXPECT_EQ(clockText(COLOR_WHITE), "White  2:58");
}

}  // namespace
}  // namespace kestrion
