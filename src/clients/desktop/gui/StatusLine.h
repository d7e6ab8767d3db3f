#pragma once

#include <string>

#include "clients/desktop/gui/MoveAnnouncer.h"

class QLabel;
class QStatusBar;

namespace kestrion {

class DesktopController;
class DesktopGame;
class Game;
class PositionStepper;

// The line in the main window's status bar. While an earlier position is shown it says so;
// otherwise a note (an illegal move, an engine failure, the end of the game, a hint) stands
// there until the next move; otherwise it says whose move it is and whether the engine is
// thinking or to move. At its right it names the opening of the position the board shows.
// Each move played is announced to screen readers (MoveAnnouncer).
class StatusLine {
public:
    StatusLine(QStatusBar& bar, DesktopController& controller);

    void setNote(const std::string& note) { note_ = note; }
    void clearNote() { note_.clear(); }
    // Writes the line for `game` (null: none) and the position `stepper` shows.
    void update(const DesktopGame* game, const PositionStepper& stepper);
    std::string getText() const;
    // "B90 Sicilian Defense: Najdorf Variation"; empty off the opening table.
    std::string getOpeningText() const;

private:
    std::string turnText(const DesktopGame& game, const Game& record,
                         const PositionStepper& stepper);

    DesktopController& controller_;
    QLabel* label_;
    QLabel* opening_;
    std::string note_;
    MoveAnnouncer announcer_;
};

}  // namespace kestrion
