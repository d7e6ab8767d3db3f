#pragma once

#include <QTimer>
#include <functional>

namespace kestrion {

class DesktopController;
class DesktopGame;
class InnerWindows;

// The clocks above the board in a timed game, hidden in a game without one. Ten times a second
// they show what each side has left (the tenths a clock shows below ten seconds), and the game
// checks its clock, so that a fallen flag ends the game within a tenth.
class ClockDisplay {
public:
    ClockDisplay(DesktopController& controller, const InnerWindows& windows);

    void setGame(DesktopGame* game) { game_ = game; }
    void update();
    // Called after each look at the clocks of a timed game (for the low-time sound).
    void setShownListener(std::function<void()> listener) { shownListener_ = std::move(listener); }

private:
    DesktopController& controller_;
    const InnerWindows& windows_;
    DesktopGame* game_ = nullptr;
    QTimer timer_;
    std::function<void()> shownListener_;
};

}  // namespace kestrion
