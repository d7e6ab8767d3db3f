#pragma once

#include <optional>
#include <string>

namespace kestrion {

class Move;

// The window's sounds, each a short WAV file of the skin (sounds/NAME.wav).
enum class Sound { MOVE, CAPTURE, CHECK, GAME_END, LOW_TIME };

namespace SoundTools {

// Every sound, for loading them all at once.
constexpr Sound ALL_SOUNDS[] = {Sound::MOVE, Sound::CAPTURE, Sound::CHECK, Sound::GAME_END,
                                Sound::LOW_TIME};

// The sound of a move just played: a check above a capture above a plain move. A move that
// ended the game has none of its own, since the game's end has a sound that follows it; two at
// once would blur into one noise.
std::optional<Sound> soundForMove(const Move& move, bool gameOver);
// The skin file of a sound, "sounds/move.wav".
std::string getFileName(Sound sound);

}  // namespace SoundTools

}  // namespace kestrion
