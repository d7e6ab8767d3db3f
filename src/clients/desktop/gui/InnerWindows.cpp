#include "clients/desktop/gui/InnerWindows.h"

#include <QMdiArea>
#include <QMenu>

#include "clients/desktop/controller/DesktopController.h"

namespace kestrion {

InnerWindows::InnerWindows(DesktopController& controller)
    : controller_(controller), pane_(new QMdiArea), layout_(*pane_) {
    // A window made smaller than its inner windows scrolls instead of cutting them off.
    pane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pane_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void InnerWindows::add(QMdiSubWindow* window, InnerLayout::Kind kind) {
    pane_->addSubWindow(window);
    // An inner window's own menu has keys of its own (Close is Ctrl+W), which would make the
    // main window's keys ambiguous whenever that inner window has the focus: its items keep
    // their place in the menu, without keys.
    if (QMenu* menu = window->systemMenu()) {
        for (QAction* action : menu->actions()) action->setShortcut(QKeySequence());
    }
    window->show();
    layout_.adopt(kind, window);
}

BoardFrame& InnerWindows::openBoardFrame(Desktop* desktop) {
    if (board_) board_->close();
    auto* frame = new BoardFrame(controller_, desktop);
    add(frame, InnerLayout::BOARD);
    board_ = frame;
    return *frame;
}

EngineFrame& InnerWindows::openEngineFrame() {
    if (engine_) engine_->close();
    auto* frame = new EngineFrame;
    controller_.translateComponents(*frame);
    translateEngineFrame(*frame);
    add(frame, InnerLayout::ENGINE);
    engine_ = frame;
    return *frame;
}

HistoryFrame& InnerWindows::openHistoryFrame() {
    if (history_) history_->close();
    auto* frame = new HistoryFrame;
    controller_.translateComponents(*frame);
    add(frame, InnerLayout::HISTORY);
    history_ = frame;
    return *frame;
}

AnalysisFrame& InnerWindows::openAnalysisFrame(std::function<void()> addClicked) {
    auto* frame =
        new AnalysisFrame(controller_.getTranslation("Analysis.Add"), std::move(addClicked));
    translateAnalysisFrame(*frame);
    add(frame, InnerLayout::ANALYSIS);
    analysis_ = frame;
    return *frame;
}

GameListFrame& InnerWindows::openGameListFrame(GameListFrame::OpenGame openGame) {
    if (gameList_) gameList_->close();
    auto* frame = new GameListFrame(
        [this](const std::string& key) { return controller_.getTranslation(key); },
        *controller_.getDispatcher(), std::move(openGame));
    add(frame, InnerLayout::GAMES);
    gameList_ = frame;
    return *frame;
}

void InnerWindows::translateEngineFrame(EngineFrame& frame) {
    frame.setScoreCaption(controller_.getTranslation("Engine.ScoreCaption"));
    frame.setThinkingHeader(controller_.getTranslation("Engine.ThinkingHeader"));
}

void InnerWindows::translateAnalysisFrame(AnalysisFrame& frame) {
    frame.setWindowTitle(QString::fromStdString(controller_.getTranslation("Analysis.Title")));
}

// The texts the translatable elements do not carry themselves, which the inner windows were
// given when they were made.
void InnerWindows::retranslate() {
    if (engine_) translateEngineFrame(*engine_);
    if (gameList_) gameList_->retranslate();
}

bool InnerWindows::bringToFront(QMdiSubWindow* window) const {
    if (window == nullptr) return false;
    pane_->setActiveSubWindow(window);
    return true;
}

}  // namespace kestrion
