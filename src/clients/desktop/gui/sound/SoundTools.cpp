#include "clients/desktop/gui/sound/SoundTools.h"

#include "model/move/Move.h"

namespace kestrion::SoundTools {

std::optional<Sound> soundForMove(const Move& move, bool gameOver) {
    if (gameOver) return std::nullopt;
    if (move.isChecks()) return Sound::CHECK;
    if (move.isStrikeMove()) return Sound::CAPTURE;
    return Sound::MOVE;
}

std::string getFileName(Sound sound) {
    switch (sound) {
        case Sound::MOVE:
            return "sounds/move.wav";
        case Sound::CAPTURE:
            return "sounds/capture.wav";
        case Sound::CHECK:
            return "sounds/check.wav";
        case Sound::GAME_END:
            return "sounds/end.wav";
        case Sound::LOW_TIME:
            return "sounds/lowtime.wav";
    }
    return "sounds/move.wav";
}

}  // namespace kestrion::SoundTools
