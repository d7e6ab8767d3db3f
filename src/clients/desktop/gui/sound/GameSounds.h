#pragma once

#include <array>
#include <vector>

#include "clients/desktop/gui/sound/SoundPlayer.h"

namespace kestrion {

class DesktopController;
class DesktopGame;

// What the window plays when: a move, a capture or a check as it is played (by either side),
// the game's end when it is announced, and low time once per side and game when the side to
// move has less than ten seconds left. The SOUND setting is read at each event, so that
// turning it off takes effect at once.
class GameSounds {
public:
    static constexpr long long LOW_TIME_MILLIS = 10000;

    explicit GameSounds(DesktopController& controller);

    // A new or loaded game: each side may be warned of low time again.
    void gameStarted();
    // The game's last move was just played (nothing without a game).
    void movePlayed(const DesktopGame* game);
    void gameEnded() { play(Sound::GAME_END); }
    // The clocks were looked at (ten times a second in a timed game).
    void clocksShown(const DesktopGame& game);

    // The sounds asked for since the game started, in order, played or not (the SOUND
    // setting off asks for none).
    const std::vector<Sound>& getSoundsOfGame() const { return soundsOfGame_; }
    const SoundPlayer& getPlayer() const { return player_; }

private:
    void play(Sound sound);

    DesktopController& controller_;
    SoundPlayer player_;
    std::array<bool, 2> warnedOfLowTime_{};
    std::vector<Sound> soundsOfGame_;
};

}  // namespace kestrion
