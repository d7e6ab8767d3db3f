#pragma once

#include <array>
#include <optional>

#include "model/game/TimeControl.h"

namespace kestrion {

// The two clocks of a timed game, as on a chess clock: the side to move's clock runs, a move
// stops it, adds the increment (and the next period's time once a period's moves are made)
// and starts the other. Times are milliseconds on a steady time line that the caller passes
// in, so that the clock itself never reads the time.
class GameClock {
public:
    using Millis = long long;

    explicit GameClock(TimeControl control);

    const TimeControl& getTimeControl() const { return control_; }
    // The side whose clock runs from `now` on; the other's stands.
    void start(int color, Millis now);
    // The running side has moved: its time is charged, its increment added, and the other
    // side's clock runs.
    void press(Millis now);
    // The running side's last move was taken back (or the other side's, when `color` is not
    // the running one): that move no longer counts toward its period, and `color`'s clock runs.
    // Time spent is not given back, as on a real clock.
    void takeBack(int color, Millis now);
    // Both clocks stand, with the running side's time charged.
    void stop(Millis now);
    // A move made while both clocks stand (a side's free first move): it counts toward the
    // side's period, and neither time nor increment changes.
    void countStandingMove(int color) { ++moves_[index(color)]; }

    bool isRunning() const { return running_.has_value(); }
    std::optional<int> getRunningColor() const { return running_; }
    // What is left on a side's clock at `now`; below 0 once it has fallen.
    Millis remaining(int color, Millis now) const;
    // The side whose flag has fallen at `now`: only a running clock can fall.
    std::optional<int> flagFallen(Millis now) const;
    // Moves the side must make until its period ends, this one included; 0 when the period
    // runs to the end of the game.
    int movesToGo(int color) const;
    int movesMade(int color) const { return moves_[index(color)]; }

private:
    static int index(int color);
    void charge(Millis now);

    TimeControl control_;
    std::array<Millis, 2> remaining_{};
    std::array<int, 2> moves_{};
    std::optional<int> running_;
    Millis since_ = 0;
};

}  // namespace kestrion
