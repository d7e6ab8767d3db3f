#include "clients/desktop/gui/InnerWindows.h"

#include <QMdiArea>
#include <QMenu>

#include "clients/desktop/controller/DesktopController.h"

namespace kestrion {

namespace {

// The places of the inner windows in an 800 x 800 main window: the board with the engine to
// its right in the top row, the history with the analysis to its right below.
constexpr QPoint BOARD_PLACE(20, 20);
constexpr QPoint ENGINE_PLACE(410, 20);
constexpr QPoint HISTORY_PLACE(20, 420);
constexpr QPoint ANALYSIS_PLACE(410, 420);
constexpr QPoint GAME_LIST_PLACE = HISTORY_PLACE;
constexpr QSize ANALYSIS_SIZE(370, 250);
// The history at its place narrows to this width, so that the analysis beside it is in view.
constexpr int HISTORY_WIDTH_BESIDE_ANALYSIS = 380;

}  // namespace

InnerWindows::InnerWindows(DesktopController& controller)
    : controller_(controller), pane_(new QMdiArea) {
    // A window made smaller than its inner windows scrolls instead of cutting them off.
    pane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pane_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void InnerWindows::add(QMdiSubWindow* window, const QPoint& place) {
    pane_->addSubWindow(window);
    // An inner window's own menu has keys of its own (Close is Ctrl+W), which would make the
    // main window's keys ambiguous whenever that inner window has the focus: its items keep
    // their place in the menu, without keys.
    if (QMenu* menu = window->systemMenu()) {
        for (QAction* action : menu->actions()) action->setShortcut(QKeySequence());
    }
    window->move(place);
    window->show();
}

BoardFrame& InnerWindows::openBoardFrame(Desktop* desktop) {
    if (board_) board_->close();
    auto* frame = new BoardFrame(controller_, desktop);
    add(frame, BOARD_PLACE);
    // Packed: the frame's decorations around the board panel at its preferred size.
    const QSize decorations = frame->size() - frame->widget()->size();
    frame->resize(frame->widget()->sizeHint() + decorations);
    board_ = frame;
    return *frame;
}

EngineFrame& InnerWindows::openEngineFrame() {
    if (engine_) engine_->close();
    auto* frame = new EngineFrame;
    controller_.translateComponents(*frame);
    frame->setScoreCaption(controller_.getTranslation("Engine.ScoreCaption"));
    frame->setThinkingHeader(controller_.getTranslation("Engine.ThinkingHeader"));
    add(frame, ENGINE_PLACE);
    engine_ = frame;
    return *frame;
}

HistoryFrame& InnerWindows::openHistoryFrame() {
    if (history_) history_->close();
    auto* frame = new HistoryFrame;
    controller_.translateComponents(*frame);
    add(frame, HISTORY_PLACE);
    history_ = frame;
    return *frame;
}

AnalysisFrame& InnerWindows::openAnalysisFrame(std::function<void()> addClicked) {
    auto* frame =
        new AnalysisFrame(controller_.getTranslation("Analysis.Add"), std::move(addClicked));
    frame->setWindowTitle(QString::fromStdString(controller_.getTranslation("Analysis.Title")));
    add(frame, ANALYSIS_PLACE);
    frame->resize(ANALYSIS_SIZE);
    analysis_ = frame;
    if (history_ && history_->pos() == HISTORY_PLACE) {
        history_->resize(HISTORY_WIDTH_BESIDE_ANALYSIS, history_->height());
    }
    return *frame;
}

GameListFrame& InnerWindows::openGameListFrame(GameListFrame::OpenGame openGame) {
    if (gameList_) gameList_->close();
    auto* frame = new GameListFrame(
        [this](const std::string& key) { return controller_.getTranslation(key); },
        *controller_.getDispatcher(), std::move(openGame));
    add(frame, GAME_LIST_PLACE);
    if (history_) frame->placeBeside(*history_);
    gameList_ = frame;
    return *frame;
}

bool InnerWindows::bringToFront(QMdiSubWindow* window) const {
    if (window == nullptr) return false;
    pane_->setActiveSubWindow(window);
    return true;
}

}  // namespace kestrion
