// Timed games in the window: the New Game dialog's time control, the clocks above the board,
// a fallen flag, take-back under the clock, and an engine that keeps to its own clock.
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
#include "engines/pro/ProEngine.h"
#include "model/move/MoveInput.h"

namespace kestrion {
namespace {

class GameClockWindowTest : public test::DesktopSession {
protected:
    DesktopGame& desktopGame() { return *controller().getGame(); }
    ClockPanel& clocks() { return desktop().getCurrentBoardFrame()->getClockPanel(); }

    // A game between a human White and the window's engine as Black, at `timeControl`.
    void startTimedGame(const std::string& timeControl, const std::string& fen,
                        std::unique_ptr<Player> black) {
        auto game = std::make_unique<GameController>(controller().createPlayerHuman(),
                                                     std::move(black), fen);
        game->setTimeControl(timeControl);
        desktopGame().replaceGame(std::move(game));
    }

    // The announcement of the game's end, waited for while the clocks run.
    std::string awaitAnnouncement(int timeoutMs) {
        std::string text;
        test::answerNextModal(
            [&text](QWidget* modal) {
                text = qobject_cast<QMessageBox*>(modal)->text().toStdString();
                modal->close();
            },
            [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; }, timeoutMs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !text.empty(); }, timeoutMs + 1000));
        return text;
    }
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return clocks().isVisible(); }, 2000));
    EXPECT_TRUE(clocks().isHighlighted(COLOR_WHITE));
    EXPECT_EQ(clocks().getClockText(COLOR_BLACK).toStdString(), "Black  3:00");
    EXPECT_NE(desktopGame().getPGN().find("[TimeControl \"180+2\"]"), std::string::npos);
    EXPECT_EQ(DesktopSettings(DesktopController::getSettingsFile())
                  .getString(DesktopSettings::TIME_CONTROL),
              "180+2");

    // A move stops White's clock with its increment added and starts the engine's.
    clickMove("e2", "e4");
    EXPECT_GE(desktopGame().remainingMillis(COLOR_WHITE), 181'000);
    ASSERT_TRUE(waitForEngine());
    ASSERT_TRUE(QTest::qWaitFor([&] { return clocks().isHighlighted(COLOR_WHITE); }, 2000));
    EXPECT_LE(desktopGame().remainingMillis(COLOR_BLACK), 182'000);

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
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "0-1",
         "0-1 {White lost on time}"},
        // Black has nothing left to mate with.
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "1/2-1/2",
         "1/2-1/2 {White ran out of time, but Black cannot mate}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        startTimedGame("1", c.fen, controller().getDefaultPlayerEngine());
        EXPECT_EQ(awaitAnnouncement(5000), c.announced);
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

TEST_F(GameClockWindowTest, TakingBackAWholeMoveRunsTheHumansClockAgain) {
    startTimedGame("40/600", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                   controller().getDefaultPlayerEngine());
    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    triggerMenuItem("Menu.Game.TakeBack");
    EXPECT_TRUE(desktopGame().getReadableGame()->getHistoryMoves().empty());
    EXPECT_EQ(desktopGame().runningClock(), COLOR_WHITE);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clocks().isHighlighted(COLOR_WHITE); }, 2000));
}

// Whole games at one minute each, and at two seconds, the human moving at once: the engine
// spends its own clock, and whatever the end, it is not a loss on time.
TEST_F(GameClockWindowTest, AnEngineOnItsOwnClockNeverLosesOnTime) {
    for (const char* timeControl : {"60", "2"}) {
        SCOPED_TRACE(timeControl);
        EngineSettings settings;
        settings.setInt(EngineSettings::SEARCH_THREADS, 1);
        startTimedGame(timeControl, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                       PlayerTools::createPlayerEngine(ProEngine::ENGINE_CLASS_NAME, settings));
        std::string announced;
        test::answerNextModal(
            [&announced](QWidget* modal) {
                announced = qobject_cast<QMessageBox*>(modal)->text().toStdString();
                modal->close();
            },
            [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; }, 150'000);
        int humanMoves = 0;
        while (announced.empty() && !desktopGame().isGameOver() && humanMoves < 400) {
            if (!desktopGame().isEngineComputing()) {
                // The human plays the first of its legal moves, at once.
                const Move move = desktopGame().getGameController()->getCurrentLegalMoves()[0];
                desktopGame().enterMove(MoveInput(move.getFrom(), move.getTo()));
                ++humanMoves;
            }
            QTest::qWait(5);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.empty(); }, 150'000));
        EXPECT_EQ(announced.find("Black lost on time"), std::string::npos) << announced;
        EXPECT_EQ(desktopGame().getPGN().find("time forfeit"), std::string::npos);
        EXPECT_GT(desktopGame().remainingMillis(COLOR_BLACK), 0);
    }
}

}  // namespace
}  // namespace kestrion
