/*
 * Polls the current game's clock on a repeating timer and copies the result to the clock panel of
 * the board frame. A tick on a timed game first lets the game check its clock, then reads the
 * remaining times, and last calls the shown listener. Without a game or a board frame a tick does
 * nothing.
 */
#include "clients/desktop/gui/ClockDisplay.h"

#include "clients/desktop/controller/DesktopController.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/InnerWindows.h"
#include "clients/desktop/gui/board/ClockPanel.h"

namespace kestrion {

namespace {

constexpr int TICK_MILLIS = 100;

}  // namespace

ClockDisplay::ClockDisplay(DesktopController& controller, const InnerWindows& windows)
    : controller_(controller), windows_(windows) {
    timer_.setInterval(TICK_MILLIS);
    // The timer is its own context object, so the connection ends with it and the captured pointer
    // is not used later.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { update(); });
    timer_.start();
}

void ClockDisplay::update() {
    if (game_ == nullptr || windows_.getBoardFrame() == nullptr) return;
    if (!game_->isTimed()) {
        windows_.getBoardFrame()->getClockPanel().hide();
        return;
    }
    game_->checkClock();
    // The game may have ended just now, and a new one begun from the announcement.
    BoardFrame* frame = windows_.getBoardFrame();
    if (frame == nullptr || !game_->isTimed()) return;
    ClockPanel& clocks = frame->getClockPanel();
    clocks.setNames(QString::fromStdString(controller_.getTranslation("Clock.White")),
                    QString::fromStdString(controller_.getTranslation("Clock.Black")));
    clocks.setClocks(game_->remainingMillis(COLOR_WHITE), game_->remainingMillis(COLOR_BLACK),
                     game_->runningClock());
    clocks.show();
    if (shownListener_) shownListener_();
}

}  // namespace kestrion
