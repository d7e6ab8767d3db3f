#include "clients/desktop/gui/sound/GameSounds.h"

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "model/board/Board.h"
#include "model/game/Game.h"

namespace kestrion {

GameSounds::GameSounds(DesktopController& controller)
    : controller_(controller), player_([&controller](const std::string& name) {
          return controller.getGuiResourceURL(name);
      }) {}

void GameSounds::gameStarted() {
    warnedOfLowTime_ = {};
    soundsOfGame_.clear();
}

void GameSounds::movePlayed(const DesktopGame* game) {
    const Game* record = game != nullptr ? game->getReadableGame() : nullptr;
    if (record == nullptr || record->getHistoryMoves().empty()) return;
    if (const std::optional<Sound> sound =
            SoundTools::soundForMove(record->getHistoryMoves().back(), game->isGameOver())) {
        play(*sound);
    }
}

void GameSounds::clocksShown(const DesktopGame& game) {
    if (!game.isTimed() || game.isGameOver()) return;
    const std::optional<int> running = game.runningClock();
    if (!running) return;
    bool& warned = warnedOfLowTime_[*running == COLOR_WHITE ? 0 : 1];
    const long long left = game.remainingMillis(*running);
    if (warned || left <= 0 || left >= LOW_TIME_MILLIS) return;
    warned = true;
    play(Sound::LOW_TIME);
}

void GameSounds::play(Sound sound) {
    if (!controller_.getDesktopSettings()->getBoolean(DesktopSettings::SOUND)) return;
    soundsOfGame_.push_back(sound);
    player_.play(sound);
}

}  // namespace kestrion
