#include "model/game/GameClock.h"

#include "model/board/Board.h"

namespace kestrion {

GameClock::GameClock(TimeControl control) : control_(std::move(control)) {
    const Millis start = control_.isNone() ? 0 : control_.getPeriods().front().millis;
    remaining_ = {start, start};
}

int GameClock::index(int color) { return color == COLOR_WHITE ? 0 : 1; }

void GameClock::charge(Millis now) {
    if (!running_) return;
    remaining_[index(*running_)] -= now - since_;
    since_ = now;
}

void GameClock::start(int color, Millis now) {
    charge(now);
    running_ = color;
    since_ = now;
}

void GameClock::press(Millis now) {
    if (!running_) return;
    charge(now);
    const int side = index(*running_);
    const std::vector<TimeControl::Period>& periods = control_.getPeriods();
    if (!periods.empty()) {
        const TimeControl::Period& period = periods[control_.periodAfter(moves_[side])];
        remaining_[side] += period.incrementMillis;
        ++moves_[side];
        // The period's last move brings the next period's time.
        if (period.moves > 0 && control_.movesToGo(moves_[side] - 1) == 1) {
            remaining_[side] += periods[control_.periodAfter(moves_[side])].millis;
        }
    }
    running_ = -*running_;
}

void GameClock::takeBack(int color, Millis now) {
    charge(now);
    int& moves = moves_[index(color)];
    if (moves > 0) --moves;
    running_ = color;
    since_ = now;
}

void GameClock::stop(Millis now) {
    charge(now);
    running_.reset();
}

GameClock::Millis GameClock::remaining(int color, Millis now) const {
    const Millis left = remaining_[index(color)];
    return running_ == color ? left - (now - since_) : left;
}

std::optional<int> GameClock::flagFallen(Millis now) const {
    if (running_ && !control_.isNone() && remaining(*running_, now) <= 0) return running_;
    return std::nullopt;
}

int GameClock::movesToGo(int color) const { return control_.movesToGo(moves_[index(color)]); }

}  // namespace kestrion
