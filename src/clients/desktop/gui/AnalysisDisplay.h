#pragma once

#include <QMetaObject>
#include <memory>

namespace kestrion {

class DesktopAnalysis;
class DesktopController;
class DesktopMenus;
class Game;
class GameControllerResult;
class InnerWindows;

// Game / Analyse: Kestrion Pro analyses the position the board shows, with its lines in an
// inner window of their own and its score on the bar beside the board, and the Analyse item
// checked. Closing the analysis window ends the analysis.
class AnalysisDisplay {
public:
    AnalysisDisplay(DesktopController& controller, InnerWindows& windows, DesktopMenus& menus);
    // The analysis stops; the windows are left as they are.
    ~AnalysisDisplay();
    AnalysisDisplay(const AnalysisDisplay&) = delete;
    AnalysisDisplay& operator=(const AnalysisDisplay&) = delete;

    bool isRunning() const { return analysis_ != nullptr; }
    // Starts the analysis with the default engine settings and opens its window, where there
    // is none; false (and nothing started) without a dispatcher to hand the engine's reports
    // to the window thread.
    bool start();
    void stop();
    // Analyses the position after `ply` half-moves of `game`; a new position clears the lines
    // and the bar until its first depth arrives.
    void follow(const Game& game, int ply);

private:
    void show(const GameControllerResult& result, bool whiteToMove);

    DesktopController& controller_;
    InnerWindows& windows_;
    DesktopMenus& menus_;
    std::unique_ptr<DesktopAnalysis> analysis_;
    // The analysis window's end ends the analysis, while this object lives.
    QMetaObject::Connection windowClosed_;
};

}  // namespace kestrion
