// Timed games in the window: the New Game dialog's time control, the clocks above the board,
// a fallen flag, take-back under the clock, and an engine that keeps to its own clock.
//
// The window's clocks run on a time line of the test's own that moves only when the test says
// so, and the test runs the window's clock tick itself: a game at a minute a side takes no
// minute, and every time a clock shows is exact.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/ModalDialogs.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/board/ClockPanel.h"
#include "clients/desktop/gui/gamesetup/GameSetupPanel.h"
#include "control/GameController.h"
#include "control/player/PlayerEngine.h"
#include "engines/Engine.h"
#include "engines/pro/ProEngine.h"
#include "model/move/MoveInput.h"

namespace kestrion {
namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class GameClockWindowTest : public test::DesktopSession {
protected:
    void SetUp() override {
        DesktopSession::SetUp();
        if (HasFatalFailure()) return;
        // The game dies in TearDown, before this fixture.
        desktopGame().setTimeSource([this] { return time_; });
        // These games follow the running clocks from the first move on (the free first moves
        // have their own test).
        desktopGame().setClockStartsAtOnce(true);
    }

    DesktopGame& desktopGame() { return *controller().getGame(); }
    ClockPanel& clocks() { return desktop().getCurrentBoardFrame()->getClockPanel(); }

    // `millis` pass on the window's clocks, and the window's clock tick sees them: the times
    // shown, and a flag that has fallen.
    void pass(long long millis) {
        time_ += millis;
        desktop().updateClocks();
    }

    // A game between a human White and `black`, at `timeControl`.
    void startTimedGame(const std::string& timeControl, const std::string& fen,
                        std::unique_ptr<Player> black) {
        auto game = std::make_unique<GameController>(controller().createPlayerHuman(),
                                                     std::move(black), fen);
        game->setTimeControl(timeControl);
        desktopGame().replaceGame(std::move(game));
    }

    // The human plays the first of its legal moves.
    void playFirstLegalMove() {
        const Move move = desktopGame().getGameController()->getCurrentLegalMoves()[0];
        desktopGame().enterMove(MoveInput(move.getFrom(), move.getTo()));
    }

    std::string clockText(int color) { return clocks().getClockText(color).toStdString(); }

    long long time_ = 1'000'000;
};

TEST(ClockPanelTest, TimesReadAsOnAClockWithTenthsBelowTenSeconds) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0:00.0"},    {-500, "0:00.0"},  {9'999, "0:09.9"},    {10'000, "0:10"},
        {59'999, "0:59"}, {180'000, "3:00"}, {3'599'000, "59:59"}, {5'400'000, "1:30:00"},
    };
    for (const auto& [millis, text] : cases) {
        EXPECT_EQ(ClockPanel::formatMillis(millis).toStdString(), text) << millis;
    }
}

TEST_F(GameClockWindowTest, TheNewGameDialogsTimeControlStartsTheClocksAndIsRemembered) {
    EXPECT_FALSE(clocks().isVisible());
    // A custom text that is no time control is refused and the dialog stays open; a preset
    // starts the game.
    std::string refused;
    test::answerNextModal([&](QWidget* modal) {
        auto* panel = modal->findChild<GameSetupPanel*>();
        auto* choice = panel->findChild<QComboBox*>("timeControlChoice");
        choice->setCurrentIndex(choice->count() - 1);
        auto* field = panel->findChild<QLineEdit*>("timeControlField");
        EXPECT_TRUE(field->isEnabled());
        field->setText("5 minutes");
        refused =
            test::messageOf([&] { panel->findChild<QPushButton*>("startButton")->click(); }).text;
        EXPECT_TRUE(modal->isVisible());
        choice->setCurrentIndex(2);  // 3+2
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(field->text(), "180+2");
        panel->findChild<QPushButton*>("startButton")->click();
    });
    triggerMenuItem("Menu.File.NewGame");
    EXPECT_NE(refused.find("5 minutes"), std::string::npos) << refused;

    ASSERT_TRUE(desktopGame().isTimed());
    // The window's own timer shows the clocks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clocks().isVisible(); }, 2000));
    EXPECT_TRUE(clocks().isHighlighted(COLOR_WHITE));
    EXPECT_EQ(clockText(COLOR_BLACK), "Black  3:00");
    EXPECT_NE(desktopGame().getPGN().find("[TimeControl \"180+2\"]"), std::string::npos);
    EXPECT_EQ(DesktopSettings(DesktopController::getSettingsFile())
                  .getString(DesktopSettings::TIME_CONTROL),
              "180+2");

    // White's clock runs while White thinks; Black's stands.
    pass(1'500);
    EXPECT_EQ(clockText(COLOR_WHITE), "White  2:58");
    EXPECT_EQ(clockText(COLOR_BLACK), "Black  3:00");

    // A move stops White's clock with its increment added and starts the engine's, which is
    // charged the engine's time and given its increment in turn.
    clickMove("e2", "e4");
    EXPECT_EQ(desktopGame().remainingMillis(COLOR_WHITE), 180'000 - 1'500 + 2'000);
    ASSERT_TRUE(desktopGame().isEngineComputing());
    EXPECT_EQ(desktopGame().runningClock(), COLOR_BLACK);
    pass(700);
    EXPECT_TRUE(clocks().isHighlighted(COLOR_BLACK));
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(desktopGame().remainingMillis(COLOR_BLACK), 180'000 - 700 + 2'000);
    EXPECT_EQ(desktopGame().remainingMillis(COLOR_WHITE), 180'500);
    pass(0);
    EXPECT_TRUE(clocks().isHighlighted(COLOR_WHITE));
    EXPECT_EQ(clockText(COLOR_BLACK), "Black  3:01");

    // The next New Game dialog offers the same time control.
    test::answerNextModal([](QWidget* modal) {
        auto* panel = modal->findChild<GameSetupPanel*>();
        EXPECT_EQ(panel->findChild<QComboBox*>("timeControlChoice")->currentIndex(), 2);
        panel->findChild<QPushButton*>("cancelButton")->click();
    });
    triggerMenuItem("Menu.File.NewGame");
}

TEST_F(GameClockWindowTest, AFallenFlagLosesOrDrawsAndIsWrittenToTheGame) {
    struct Case {
        const char* fen;
        const char* result;
        const char* announced;
    };
    const Case cases[] = {
        {START, "0-1", "0-1 {White lost on time}"},
        // Black has nothing left to mate with.
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "1/2-1/2",
         "1/2-1/2 {White ran out of time, but Black cannot mate}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        startTimedGame("1", c.fen, controller().getDefaultPlayerEngine());
        // Low on time, the clock shows tenths; the flag stands until the last of them is gone.
        pass(900);
        EXPECT_EQ(clockText(COLOR_WHITE), "White  0:00.1");
        EXPECT_FALSE(desktopGame().isGameOver());
        EXPECT_EQ(test::messageOf([&] { pass(100); }).text, c.announced);
        EXPECT_TRUE(desktopGame().isGameOver());
        EXPECT_FALSE(desktopGame().runningClock());
        EXPECT_EQ(desktopGame().remainingMillis(COLOR_WHITE), 0);
        const std::string pgn = desktopGame().getPGN();
        EXPECT_NE(pgn.find(std::string("[Result \"") + c.result + "\"]"), std::string::npos);
        EXPECT_NE(pgn.find("[Termination \"time forfeit\"]"), std::string::npos) << pgn;
        // The board takes no more moves.
        clickMove("e2", "e4");
        EXPECT_TRUE(desktopGame().getReadableGame()->getHistoryMoves().empty());
    }
    // Taken back, the game goes on without clocks.
    desktopGame().takeMoveBack();
    EXPECT_FALSE(desktopGame().isGameOver());
    EXPECT_FALSE(desktopGame().isTimed());
    clickMove("e2", "e4");
    EXPECT_EQ(desktopGame().getReadableGame()->getHistoryMoves().size(), 1u);
}

// The engine's flag falls while it computes: it loses, and its answer, too late, is dropped.
TEST_F(GameClockWindowTest, AnEnginesFlagFallsWhileItComputes) {
    startTimedGame("1", START, controller().getDefaultPlayerEngine());
    clickMove("e2", "e4");
    ASSERT_TRUE(desktopGame().isEngineComputing());
    EXPECT_EQ(test::messageOf([&] { pass(1'000); }).text, "1-0 {Black lost on time}");
    EXPECT_FALSE(desktopGame().isEngineComputing());
    deliverQueuedEvents();
    EXPECT_EQ(desktopGame().getReadableGame()->getHistoryMoves().size(), 1u);
    EXPECT_EQ(desktopGame().remainingMillis(COLOR_WHITE), 1'000);
    EXPECT_NE(desktopGame().getPGN().find("[Result \"1-0\"]"), std::string::npos);
}

TEST_F(GameClockWindowTest, TakingBackAWholeMoveRunsTheHumansClockAgain) {
    startTimedGame("40/600", START, controller().getDefaultPlayerEngine());
    pass(3'000);
    clickMove("e2", "e4");
    ASSERT_TRUE(desktopGame().isEngineComputing());
    pass(2'000);
    ASSERT_TRUE(waitForEngine());
    EXPECT_EQ(desktopGame().getReadableGame()->getHistoryMoves().size(), 2u);
    triggerMenuItem("Menu.Game.TakeBack");
    EXPECT_TRUE(desktopGame().getReadableGame()->getHistoryMoves().empty());
    EXPECT_EQ(desktopGame().runningClock(), COLOR_WHITE);
    // Time spent is not given back.
    EXPECT_EQ(desktopGame().remainingMillis(COLOR_WHITE), 597'000);
    EXPECT_EQ(desktopGame().remainingMillis(COLOR_BLACK), 598'000);
    pass(500);
    EXPECT_TRUE(clocks().isHighlighted(COLOR_WHITE));
    EXPECT_EQ(desktopGame().remainingMillis(COLOR_WHITE), 596'500);
}

// Whole games at one minute each, and at two seconds, the human moving at once: every move of
// the engine is charged the most its own clock lets it take, and whatever the end, it is not a
// loss on time.
TEST_F(GameClockWindowTest, AnEngineOnItsOwnClockNeverLosesOnTime) {
    for (const char* timeControl : {"60", "2"}) {
        SCOPED_TRACE(timeControl);
        EngineSettings settings;
        settings.setInt(EngineSettings::SEARCH_THREADS, 1);
        std::unique_ptr<PlayerEngine> black =
            PlayerTools::createPlayerEngine(ProEngine::ENGINE_CLASS_NAME, settings);
        const std::shared_ptr<Engine> engine = black->getEngineInstance();
        startTimedGame(timeControl, START, std::move(black));
        std::string announced;
        test::answerNextModal(
            [&announced](QWidget* modal) {
                announced = qobject_cast<QMessageBox*>(modal)->text().toStdString();
                modal->close();
            },
            [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; });
        int engineMoves = 0;
        while (!desktopGame().isGameOver() && engineMoves < 400) {
            if (!desktopGame().isEngineComputing()) {
                playFirstLegalMove();
                continue;
            }
            // The longest the engine may search, and the way back to the window, all spent;
            // then it plays at once. In sudden death no move may take more than a third of
            // what is left, so that the engine plays on however long the game lasts.
            const long long left = desktopGame().remainingMillis(COLOR_BLACK);
            const std::optional<long long> most = engine->getTimeBudget().maximumMillis;
            ASSERT_TRUE(most);
            ASSERT_LE(*most, left / 3) << "move " << engineMoves;
            pass(*most);
            desktopGame().moveNow();
            ASSERT_TRUE(waitForEngine());
            ++engineMoves;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.empty(); }, 20'000));
        EXPECT_EQ(announced.find("lost on time"), std::string::npos) << announced;
        EXPECT_EQ(desktopGame().getPGN().find("time forfeit"), std::string::npos);
        EXPECT_GT(desktopGame().remainingMillis(COLOR_BLACK), 0);
    }
}

// The same on the steady clock the window runs on outside tests: an engine left to its own
// timer at two seconds answers with time to spare.
TEST_F(GameClockWindowTest, AnEngineAnswersWithinItsClockOnTheSteadyClock) {
    desktopGame().setTimeSource({});
    EngineSettings settings;
    settings.setInt(EngineSettings::SEARCH_THREADS, 1);
    // Black to move, out of the opening book: the engine searches at once.
    startTimedGame("2", "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 b - - 0 1",
                   PlayerTools::createPlayerEngine(ProEngine::ENGINE_CLASS_NAME, settings));
    ASSERT_TRUE(desktopGame().isEngineComputing());
    ASSERT_TRUE(waitForEngine());
    EXPECT_FALSE(desktopGame().isGameOver());
    EXPECT_EQ(desktopGame().getReadableGame()->getHistoryMoves().size(), 1u);
    EXPECT_EQ(desktopGame().runningClock(), COLOR_WHITE);
    EXPECT_GT(desktopGame().remainingMillis(COLOR_BLACK), 0);
}

}  // namespace
}  // namespace kestrion
