#pragma once

#include <QMdiSubWindow>

namespace kestrion {

class BoardPanel;
class ClockPanel;
class EvalBar;
class MoveBox;
class EvalGraph;
class Desktop;
class VelController;

// The board's internal window in the main window's desktop area. It holds the board panel,
// which asks for 360 x 360 pixels, above it the clocks of a timed game (hidden otherwise)
// and below it the box in which a move is typed; the frame can be resized and the board scales with
// it. The title (the players) is set by the main window; closing the frame disposes of it.
class BoardFrame : public QMdiSubWindow {
public:
    // Throws VelResourcesException when the skin has no piece picture.
    BoardFrame(VelController& resources, Desktop* desktop, QWidget* parent = nullptr);

    BoardPanel& getBoardPanel() { return *boardPanel_; }
    ClockPanel& getClockPanel() { return *clockPanel_; }
    // Left of the board while the position is analysed, hidden otherwise.
    EvalBar& getEvalBar() { return *evalBar_; }
    MoveBox& getMoveBox() { return *moveBox_; }
    // Below the board once the game has evaluations; a click shows that move's position.
    EvalGraph& getEvalGraph() { return *evalGraph_; }

private:
    BoardPanel* boardPanel_;
    ClockPanel* clockPanel_;
    EvalBar* evalBar_;
    MoveBox* moveBox_;
    EvalGraph* evalGraph_;
};

}  // namespace kestrion
