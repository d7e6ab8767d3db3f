// The window's sounds: which sound each move makes, a whole game played through the window on
// a machine without an audio device (silent, no failure, no hang), low time once per side, and
// the SOUND setting that turns them off.
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/sound/GameSounds.h"
#include "clients/desktop/gui/sound/SoundTools.h"
#include "control/GameController.h"
#include "model/game/Game.h"
#include "model/move/MoveInput.h"

namespace kestrion {
namespace {

const char* const START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(SoundToolsTest, EachMoveSoundsAsWhatItDoes) {
    struct Case {
        const char* name;
        const char* fen;
        const char* from;
        const char* to;
        std::optional<Sound> sound;
    };
    const Case cases[] = {
        {"quiet move", START_POSITION, "e2", "e4", Sound::MOVE},
        {"castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "g1", Sound::MOVE},
        {"capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", Sound::CAPTURE},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", Sound::CAPTURE},
        {"check", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", "a8", Sound::CHECK},
        {"capture with check", "4k2r/8/8/8/8/8/8/4K2R w - - 0 1", "h1", "h8", Sound::CHECK},
        {"check by promotion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7", "b8", Sound::CHECK},
        {"mate: the game's end sounds instead", "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1", "a8",
         std::nullopt},
        {"stalemate", "7k/8/6Q1/8/8/8/8/4K3 w - - 0 1", "g6", "f7", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.fen);
        MoveInput input(c.from, c.to);
        if (game.isPromotionMove(input)) input.setPromotion(PIECE_QUEEN);
        game.enterMove(input);
        EXPECT_EQ(
            SoundTools::soundForMove(game.getLastMove(), !game.getCurrentGameState().gameOpen()),
            c.sound);
    }
}

class GameSoundsTest : public test::DesktopSession {
protected:
    DesktopGame& desktopGame() { return *controller().getGame(); }
    const GameSounds& sounds() { return desktop().getSounds(); }

    void startBetweenHumans(const std::string& timeControl = "-") {
        auto game = std::make_unique<GameController>(
            controller().createPlayerHuman(), controller().createPlayerHuman(), START_POSITION);
        game->setTimeControl(timeControl);
        desktopGame().replaceGame(std::move(game));
    }

    // The time line of a timed game's clocks, moved only by the test.
    long long time_ = 1'000'000;
};

// The From gambit's trap, played by two humans with the mouse: quiet moves, captures, checks
// (one of them a capture) and a mate, whose end is announced.
TEST_F(GameSoundsTest, AWholeGameSoundsEachMoveAndItsEndAndNeverFailsWithoutADevice) {
    startBetweenHumans();
    const std::pair<const char*, const char*> moves[] = {
        {"f2", "f4"}, {"e7", "e5"}, {"f4", "e5"}, {"d7", "d6"}, {"e5", "d6"}, {"f8", "d6"},
        {"b1", "c3"}, {"d8", "h4"}, {"g2", "g3"}, {"h4", "g3"}, {"h2", "g3"},
    };
    for (const auto& [from, to] : moves) clickMove(from, to);
    EXPECT_EQ(answerMessageOf([&] { clickMove("d6", "g3"); }), "0-1 {Black mates}");
    using enum Sound;
    const std::vector<Sound> expected = {MOVE, MOVE,  CAPTURE, MOVE,  CAPTURE, CAPTURE,
                                         MOVE, CHECK, MOVE,    CHECK, CAPTURE, GAME_END};
    EXPECT_EQ(sounds().getSoundsOfGame(), expected);
    if (QMediaDevices::audioOutputs().isEmpty()) {
        EXPECT_TRUE(sounds().getPlayer().isSilent());
    }
}

// Below ten seconds on the clock of the side to move: once for each side in a game.
TEST_F(GameSoundsTest, LowTimeSoundsOncePerSide) {
    desktopGame().setTimeSource([this] { return time_; });
    startBetweenHumans("60+0");
    const auto pass = [&](long long millis) {
        time_ += millis;
        desktop().updateClocks();
    };
    // Each side's first move is free: the clocks run from the second move on.
    clickMove("e2", "e4");
    clickMove("e7", "e5");
    using enum Sound;
    pass(50'000);
    EXPECT_EQ(sounds().getSoundsOfGame(), (std::vector<Sound>{MOVE, MOVE}));
    pass(1'000);
    pass(1'000);
    clickMove("g1", "f3");
    pass(51'000);
    pass(1'000);
    EXPECT_EQ(sounds().getSoundsOfGame(),
              (std::vector<Sound>{MOVE, MOVE, LOW_TIME, MOVE, LOW_TIME}));
}

TEST_F(GameSoundsTest, TheSoundSettingOffPlaysNone) {
    controller().getDesktopSettings()->setBoolean(DesktopSettings::SOUND, false);
    startBetweenHumans();
    clickMove("e2", "e4");
    clickMove("d7", "d5");
    clickMove("e4", "d5");
    EXPECT_EQ(desktopGame().getReadableGame()->getHistoryMoves().size(), 3u);
    EXPECT_TRUE(sounds().getSoundsOfGame().empty());
}

}  // namespace
}  // namespace kestrion
