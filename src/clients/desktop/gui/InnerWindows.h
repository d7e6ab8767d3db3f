#pragma once

#include <QPointer>
#include <functional>

#include "clients/desktop/gui/InnerLayout.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/engine/AnalysisFrame.h"
#include "clients/desktop/gui/engine/EngineFrame.h"
#include "clients/desktop/gui/games/GameListFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"

class QMdiArea;
class QMdiSubWindow;

namespace kestrion {

class Desktop;
class DesktopController;

// The main window's desktop area and the inner windows on it, each made at its place in the
// layout (InnerLayout): the board largest, the engine, the analysis and the history beside or
// below it, the game list over the history. Closing an inner window disposes of it; its
// getter then gives null until one is opened again.
class InnerWindows {
public:
    explicit InnerWindows(DesktopController& controller);

    // The desktop area, for the main window to take as its central widget.
    QMdiArea* getPane() const { return pane_; }
    BoardFrame* getBoardFrame() const { return board_; }
    EngineFrame* getEngineFrame() const { return engine_; }
    HistoryFrame* getHistoryFrame() const { return history_; }
    AnalysisFrame* getAnalysisFrame() const { return analysis_; }
    GameListFrame* getGameListFrame() const { return gameList_; }

    // Each replaces the window of its kind, if there is one, with a new one at its place. The
    // board enters moves through `desktop`.
    BoardFrame& openBoardFrame(Desktop* desktop);
    EngineFrame& openEngineFrame();
    HistoryFrame& openHistoryFrame();
    // Opens the analysis window, while there is none, without panes; laid out, the engine and
    // the history make room. `addClicked` hears its "Add analyser" button.
    AnalysisFrame& openAnalysisFrame(std::function<void()> addClicked);
    // The list of a game file's games, by the history; `openGame` hears a double click.
    GameListFrame& openGameListFrame(GameListFrame::OpenGame openGame);
    // Brings `window` to the front of the desktop area; false when it is closed.
    bool bringToFront(QMdiSubWindow* window) const;
    // After a change of language: the texts that the windows were given when they were made.
    void retranslate();
    void translateEngineFrame(EngineFrame& frame);
    void translateAnalysisFrame(AnalysisFrame& frame);
    InnerLayout& getLayout() { return layout_; }

private:
    void add(QMdiSubWindow* window, InnerLayout::Kind kind);

    DesktopController& controller_;
    QMdiArea* pane_;
    InnerLayout layout_;
    QPointer<BoardFrame> board_;
    QPointer<EngineFrame> engine_;
    QPointer<HistoryFrame> history_;
    QPointer<AnalysisFrame> analysis_;
    QPointer<GameListFrame> gameList_;
};

}  // namespace kestrion
