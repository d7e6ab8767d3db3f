// The inner windows fill the main window, the board largest and square, follow its size
// until the player arranges them, and the player's arrangement comes back at the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include "DesktopTestSupport.h"
#include "clients/desktop/controller/DesktopSettings.h"
#include "clients/desktop/gui/InnerLayout.h"
#include "clients/desktop/gui/board/BoardFrame.h"
#include "clients/desktop/gui/board/ClockPanel.h"
#include "clients/desktop/gui/board/EvalBar.h"
#include "control/GameController.h"

namespace kestrion::test {
namespace {

class InnerLayoutTest : public DesktopFixture {
protected:
    void SetUp() override {
        writeDesktopSettings(false, true);
        writeEngineSettings(1);
        startDesktop();
    }
    void restart() {
        controller().dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        startDesktop();
    }
    InnerLayout& layout() { return desktop().getInnerLayout(); }
    QSize paneSize() { return desktop().getDesktopPane()->viewport()->size(); }
    // Resizes the main window and waits until the inner windows have followed.
    void resizeWindow(QSize size) {
        desktop().resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop().size() == size; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return desktop().getCurrentBoardFrame()->geometry() ==
                       layout().currentArrangement().board;
            },
            5000));
    }
    // Drags an inner window by its title bar, as a player moves it: the pointer hovers over
    // the title bar first, which is where an inner window learns that a press moves it, and
    // the window follows the pointer's place rather than the events'.
    static void dragTitleBar(QMdiSubWindow* window, QPoint by) {
        const QPoint pointer = QCursor::pos();
        const QPoint grip(window->width() / 2, window->contentsMargins().top() / 2);
        QCursor::setPos(window->mapToGlobal(grip));
        QTest::mouseMove(window, grip);
        QTest::mousePress(window, Qt::LeftButton, {}, grip);
        for (const QPoint& step : {by / 2, by}) {
            QCursor::setPos(window->mapToGlobal(grip + step));
            QTest::mouseMove(window, grip + step);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(QCursor::pos()));
        QCursor::setPos(pointer);
    }
    // The board is square and made of whole squares, and every inner window lies within the
    // desktop area: the engine above the history right of the board, or the two side by side
    // below it, up to the area's edges.
    void expectLaidOut() {
        const BoardPanel& panel = board();
        EXPECT_EQ(panel.width(), panel.height());
        EXPECT_EQ(panel.width(), 8 * panel.getSquareSize());
        const QRect pane(QPoint(0, 0), paneSize());
        const QRect boardWindow = desktop().getCurrentBoardFrame()->geometry();
        const QRect engine = desktop().getCurrentEngineFrame()->geometry();
        const QRect history = desktop().getCurrentHistoryFrame()->geometry();
        EXPECT_EQ(boardWindow.topLeft(), QPoint(0, 0));
        for (const QRect& window : {boardWindow, engine, history}) {
            EXPECT_TRUE(pane.contains(window)) << window.x() << "," << window.y();
        }
        if (engine.top() == 0) {
            EXPECT_EQ(engine.left(), boardWindow.right() + 1);
            EXPECT_EQ(history.top(), engine.bottom() + 1);
            EXPECT_EQ(engine.right(), pane.right());
            EXPECT_GE(engine.width(), InnerLayout::SIDE_COLUMN);
        } else {
            EXPECT_EQ(engine.top(), boardWindow.bottom() + 1);
            EXPECT_EQ(history.left(), engine.right() + 1);
            EXPECT_EQ(history.right(), pane.right());
            EXPECT_GE(engine.height(), InnerLayout::BOTTOM_ROW);
        }
        EXPECT_EQ(history.bottom(), pane.bottom());
    }
};

// The first start lays the windows out to fill the main window; a larger main window gives
// larger squares and a smaller one smaller squares, the board always square.
TEST_F(InnerLayoutTest, TheBoardGrowsAndShrinksWithTheMainWindow) {
    EXPECT_FALSE(layout().isArrangedByHand());
    expectLaidOut();
    EXPECT_EQ(board().getSquareSize(), 96);
    struct Case {
        QSize window;
        int squareSize;
    };
    const Case cases[] = {
        {{800, 600}, 52}, {{1270, 980}, 110}, {{1000, 1000}, 81}, {{1270, 700}, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width()) + " x " + std::to_string(c.window.height()));
        resizeWindow(c.window);
        expectLaidOut();
        EXPECT_EQ(board().getSquareSize(), c.squareSize);
    }
}

// The clocks of a timed game above the board and the evaluation bar beside it take their
// room from the board window, and the board stays square and of whole squares.
TEST_F(InnerLayoutTest, TheBoardStaysSquareBesideClocksAndTheBar) {
    const int before = board().getSquareSize();
    auto timed = std::make_unique<GameController>(
        controller().createPlayerHuman(), controller().createPlayerHuman(),
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    timed->setTimeControl("300+3");
    controller().getGame()->replaceGame(std::move(timed));
    BoardFrame* frame = desktop().getCurrentBoardFrame();
    ASSERT_TRUE(frame->getClockPanel().isVisible());
    frame->getEvalBar().show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return board().width() == board().height() &&
                   frame->geometry() == layout().currentArrangement().board;
        },
        5000));
    expectLaidOut();
    EXPECT_LT(board().getSquareSize(), before);
    EXPECT_GE(board().getSquareSize(), before - 8);
}

// Laid out in an area of a given size: beside the board where the area is wide enough, the
// board on top where it is narrow, never below the smallest board; the analysis between the
// engine and the history.
TEST(InnerLayoutArrangement, TheBoardTakesWhatTheAreaAllows) {
    const QSize extra(8, 30);
    struct Case {
        const char* name;
        QSize pane;
        bool analysis;
        QRect board;
        QRect engine;
        QRect analysisWindow;
        QRect history;
    };
    const Case cases[] = {
        {"wide",
         {1200, 800},
         false,
         {0, 0, 776, 798},
         {776, 0, 424, 360},
         {},
         {776, 360, 424, 440}},
        {"wide, analysing",
         {1200, 800},
         true,
         {0, 0, 776, 798},
         {776, 0, 424, 272},
         {776, 272, 424, 264},
         {776, 536, 424, 264}},
        {"narrow",
         {600, 900},
         false,
         {0, 0, 600, 622},
         {0, 622, 270, 278},
         {},
         {270, 622, 330, 278}},
        {"tiny", {100, 100}, false, {0, 0, 136, 158}, {136, 0, 1, 45}, {}, {136, 45, 1, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InnerLayout::Arrangement arrangement =
            InnerLayout::computeArrangement(c.pane, extra, c.analysis);
        EXPECT_EQ(arrangement.board, c.board);
        EXPECT_EQ(arrangement.engine, c.engine);
        if (c.analysis) {
            EXPECT_EQ(arrangement.analysis, c.analysisWindow);
        }
        EXPECT_EQ(arrangement.history, c.history);
    }
}

TEST(InnerLayoutArrangement, PlacementsReadBackAsWritten) {
    using State = InnerLayout::State;
    for (const InnerLayout::Placement& placement :
         {InnerLayout::Placement{{10, 20, 300, 400}, State::NORMAL},
          InnerLayout::Placement{{-5, 0, 640, 480}, State::MAXIMIZED},
          InnerLayout::Placement{{0, 0, 1, 1}, State::MINIMIZED},
          InnerLayout::Placement{{7, 8, 9, 10}, State::CLOSED}}) {
        const std::string text = InnerLayout::formatPlacement(placement);
        EXPECT_EQ(InnerLayout::parsePlacement(text), placement) << text;
    }
    EXPECT_EQ(InnerLayout::formatPlacement({{10, 20, 300, 400}, State::MINIMIZED}),
              "10,20,300,400,minimized");
    for (const char* broken : {"", "closed", "10,20,300,400", "10,20,300,400,open",
                               "10,20,0,400,normal", "a,b,c,d,normal"}) {
        EXPECT_FALSE(InnerLayout::parsePlacement(broken).has_value()) << broken;
    }
}

// A window the player moves ends the layout: it stays where it was put when the main window
// changes size; the arrangement (places, a maximized board, a closed engine window) comes
// back at the next start, and Reset layout brings the first start's layout back, also after
// a restart.
TEST_F(InnerLayoutTest, ThePlayersArrangementIsKeptUntilTheLayoutIsReset) {
    QMdiSubWindow* history = desktop().getCurrentHistoryFrame();
    const QRect laidOut = history->geometry();
    dragTitleBar(history, QPoint(-300, -200));
    EXPECT_TRUE(layout().isArrangedByHand());
    const QRect moved = history->geometry();
    EXPECT_EQ(moved.size(), laidOut.size());
    EXPECT_NE(moved.topLeft(), laidOut.topLeft());
    const QRect boardWindow = desktop().getCurrentBoardFrame()->geometry();
    desktop().resize(900, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop().size() == QSize(900, 700); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(history->geometry(), moved);
    EXPECT_EQ(desktop().getCurrentBoardFrame()->geometry(), boardWindow);

    // A new game shows its windows where the last ones stood.
    controller().getGame()->replaceGame(controller().generateDefaultGameController());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(desktop().getCurrentHistoryFrame()->geometry(), moved);

    desktop().getCurrentBoardFrame()->showMaximized();
    desktop().getCurrentEngineFrame()->close();
    restart();
    EXPECT_TRUE(layout().isArrangedByHand());
    EXPECT_EQ(desktop().size(), QSize(900, 700));
    EXPECT_EQ(desktop().getCurrentHistoryFrame()->geometry(), moved);
    EXPECT_TRUE(desktop().getCurrentBoardFrame()->isMaximized());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(desktop().getCurrentEngineFrame(), nullptr);
    const DesktopSettings written(DesktopController::getSettingsFile());
    EXPECT_TRUE(written.getBoolean(DesktopSettings::LAYOUT_BY_HAND));
    EXPECT_EQ(InnerLayout::parsePlacement(written.getString(DesktopSettings::LAYOUT_ENGINE))
                  .value_or(InnerLayout::Placement())
                  .state,
              InnerLayout::State::CLOSED);

    triggerMenuItem("Menu.Window.ResetLayout");
    EXPECT_FALSE(layout().isArrangedByHand());
    ASSERT_NE(desktop().getCurrentEngineFrame(), nullptr);
    EXPECT_FALSE(desktop().getCurrentBoardFrame()->isMaximized());
    expectLaidOut();
    restart();
    EXPECT_FALSE(layout().isArrangedByHand());
    expectLaidOut();
    resizeWindow(QSize(1000, 800));
    expectLaidOut();
}

// The keys move a window too, after Move in its own menu: that is an arrangement by hand.
TEST_F(InnerLayoutTest, AWindowMovedWithTheKeysIsArrangedByHand) {
    QMdiSubWindow* engine = desktop().getCurrentEngineFrame();
    const QPoint laidOut = engine->pos();
    QAction* move = nullptr;
    for (QAction* action : engine->systemMenu()->actions()) {
        if (action->text().remove('&') == "Move") move = action;
    }
    ASSERT_NE(move, nullptr);
    move->trigger();
    QTest::keyClick(engine, Qt::Key_Down);
    QTest::keyClick(engine, Qt::Key_Return);
    EXPECT_NE(engine->pos(), laidOut);
    EXPECT_TRUE(layout().isArrangedByHand());
}

// Laid out or not, a window left minimized, maximized or closed is so again at the next start.
TEST_F(InnerLayoutTest, AWindowsStateComesBackLaidOutOrNot) {
    desktop().getCurrentBoardFrame()->showMinimized();
    desktop().getCurrentHistoryFrame()->showMaximized();
    desktop().getCurrentEngineFrame()->close();
    restart();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(layout().isArrangedByHand());
    EXPECT_TRUE(desktop().getCurrentBoardFrame()->isMinimized());
    EXPECT_TRUE(desktop().getCurrentHistoryFrame()->isMaximized());
    EXPECT_EQ(desktop().getCurrentEngineFrame(), nullptr);
    // A new game shows its windows anew, as it always did.
    controller().getGame()->replaceGame(controller().generateDefaultGameController());
    EXPECT_NE(desktop().getCurrentEngineFrame(), nullptr);
}

}  // namespace
}  // namespace kestrion::test
