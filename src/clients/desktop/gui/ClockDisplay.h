#pragma once

#include <QTimer>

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

private:
    DesktopController& controller_;
    const InnerWindows& windows_;
    DesktopGame* game_ = nullptr;
    QTimer timer_;
};

}  // namespace kestrion
