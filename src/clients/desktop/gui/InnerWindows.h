#pragma once

#include <QPointer>
#include <functional>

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

// The main window's desktop area and the inner windows on it, each made at its place: the
// board at the top left, the engine beside it, the history below the board and the analysis
// beside the history. Closing an inner window disposes of it; its getter then gives null until
// one is opened again.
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
    // board window is packed around the board, which enters moves through `desktop`.
    BoardFrame& openBoardFrame(Desktop* desktop);
    EngineFrame& openEngineFrame();
    HistoryFrame& openHistoryFrame();
    // Opens the analysis window, while there is none, without panes; the history, where it
    // stands, makes room. `addClicked` hears its "Add analyser" button.
    AnalysisFrame& openAnalysisFrame(std::function<void()> addClicked);
    // The list of a game file's games, by the history; `openGame` hears a double click.
    GameListFrame& openGameListFrame(GameListFrame::OpenGame openGame);
    // Brings `window` to the front of the desktop area; false when it is closed.
    bool bringToFront(QMdiSubWindow* window) const;

private:
    void add(QMdiSubWindow* window, const QPoint& place);

    DesktopController& controller_;
    QMdiArea* pane_;
    QPointer<BoardFrame> board_;
    QPointer<EngineFrame> engine_;
    QPointer<HistoryFrame> history_;
    QPointer<AnalysisFrame> analysis_;
    QPointer<GameListFrame> gameList_;
};

}  // namespace kestrion
