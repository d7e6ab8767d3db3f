// The history window's move list: it follows the game, marks the move of the position the
// board shows, takes clicks, and leaves the stepping keys to the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "DesktopTestSupport.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "clients/desktop/widgets/VelTabWidget.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

// Morphy's Opera game without its last move: 32 plies, White to move, more rows than the
// window shows at once.
constexpr const char* OPERA_GAME =
    "[White \"Morphy\"]\n[Black \"Duke Karl / Count Isouard\"]\n\n"
    "1.e4 e5 2.Nf3 d6 3.d4 Bg4 4.dxe5 Bxf3 5.Qxf3 dxe5 6.Bc4 Nf6 7.Qb3 Qe7 8.Nc3 c6 9.Bg5 b5 "
    "10.Nxb5 cxb5 11.Bxb5+ Nbd7 12.O-O-O Rd8 13.Rxd7 Rxd7 14.Rd1 Qe6 15.Bxd7+ Nxd7 16.Qb8+ Nxb8 "
    "*\n";

class MoveListTest : public DesktopFixture {
protected:
    void SetUp() override {
        writeDesktopSettings(false, false);
        writeEngineSettings(1);
        startDesktop();
        if (HasFatalFailure()) return;
        // A main window whose history is too low for sixteen rows.
        desktop().resize(Desktop::WIDTH, 600);
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop().height() == 600; }, 5000));
        const std::filesystem::path file = dir_.path() / "opera.pgn";
        std::ofstream(file, std::ios::binary) << OPERA_GAME;
        controller().getGame()->loadGame(file);
        ASSERT_EQ(plies(), 32);
    }

    HistoryFrame& history() { return *desktop().getCurrentHistoryFrame(); }
    QTableWidget& list() { return *history().getMoveList(); }
    int plies() {
        return static_cast<int>(
            controller().getGame()->getGameController()->getGame().getHistoryMoves().size());
    }
    const Board& boardAt(int ply) {
        return controller().getGame()->getGameController()->getGame().getHistoryBoards()[ply];
    }
    QTableWidgetItem* itemOfPly(int ply) {
        const auto cell = history().getCellOfPly(ply);
        return cell ? list().item(cell->first, cell->second) : nullptr;
    }
    // The move of `ply` is the one marked (none for ply 0), and in view.
    void expectMarked(int ply) {
        EXPECT_EQ(history().getMarkedPly(), ply);
        if (ply == 0) {
            EXPECT_EQ(list().verticalScrollBar()->value(), 0);
            return;
        }
        QTableWidgetItem* item = itemOfPly(ply);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->font().bold());
        EXPECT_TRUE(list().viewport()->rect().contains(list().visualItemRect(item)))
            << "ply " << ply << " out of view";
    }

    TempDir dir_;
};

// One row per move number, White's move left and Black's right; after a load and after each
// move the last move is marked and scrolled into view.
TEST_F(MoveListTest, TheListFollowsTheGame) {
    ASSERT_EQ(list().rowCount(), 16);
    EXPECT_EQ(list().item(0, 0)->text().toStdString(), "e4");
    EXPECT_EQ(list().item(11, 0)->text().toStdString(), "O-O-O");
    EXPECT_EQ(list().item(15, 1)->text().toStdString(), "Nxb8");
    EXPECT_EQ(list().verticalHeaderItem(15)->text().toStdString(), "16.");
    ASSERT_GT(list().verticalScrollBar()->maximum(), 0) << "the list should need scrolling";
    expectMarked(32);
    EXPECT_FALSE(itemOfPly(31)->font().bold());

    clickMove("a2", "a3");
    ASSERT_EQ(plies(), 33);
    EXPECT_EQ(list().item(16, 0)->text().toStdString(), "a3");
    expectMarked(33);
    // The PGN text stays one tab away, and shows the game as before.
    ASSERT_EQ(history().getTabs()->count(), 2);
    EXPECT_EQ(history().getTabs()->tabText(0).toStdString(), "Moves");
    EXPECT_EQ(history().getTabs()->tabText(1).toStdString(), "PGN");
    EXPECT_EQ(history().getText(), controller().getGame()->getPGN());
}

// A click on a move shows the position after it; the stepping keys, pressed while the
// history window has the focus (on either tab), step from there; the mark follows the board.
TEST_F(MoveListTest, ClicksAndKeysInTheHistoryWindowMoveTheMark) {
    list().scrollToItem(itemOfPly(9));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                      list().visualItemRect(itemOfPly(9)).center());
    EXPECT_EQ(desktop().getShownPly(), std::optional<int>(9));
    EXPECT_EQ(board().getBoard(), boardAt(9));
    expectMarked(9);
    EXPECT_EQ(QApplication::focusWidget(), &list());

    struct Step {
        Qt::Key key;
        std::optional<int> shown;
        int marked;
    };
    const Step steps[] = {
        {Qt::Key_Left, 8, 8},  {Qt::Key_Right, 9, 9},           {Qt::Key_Home, 0, 0},
        {Qt::Key_Right, 1, 1}, {Qt::Key_End, std::nullopt, 32}, {Qt::Key_Left, 31, 31}};
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab == 0 ? "move list" : "PGN text");
        desktop().showPly(9);
        history().getTabs()->setCurrentIndex(tab);
        desktop().getDesktopPane()->setActiveSubWindow(&history());
        QWidget* focus = tab == 0 ? static_cast<QWidget*>(&list())
                                  : static_cast<QWidget*>(history().getTabs()->tabBar());
        focus->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }, 5000));
        for (const Step& step : steps) {
            SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
            QTest::keyClick(focus, step.key);
            EXPECT_EQ(desktop().getShownPly(), step.shown);
            EXPECT_EQ(board().getBoard(), boardAt(step.shown.value_or(32)));
            expectMarked(step.marked);
        }
        EXPECT_EQ(history().getTabs()->currentIndex(), tab);
    }
}

// Where the numbering starts and which cell holds which ply, also for a game Black opens.
TEST(HistoryFrameMovesTest, MovesAndTheirCellsFollowTheMovetext) {
    struct Case {
        const char* pgn;
        int firstMoveNumber;
        bool blackMovesFirst;
        std::vector<std::string> sans;
        int rows;
        std::vector<std::pair<int, int>> cells;  // of ply 1, 2, ...
    };
    const Case cases[] = {
        {"[White \"Ann\"]\n\n1.e4 e5 2.Nf3 *",
         1,
         false,
         {"e4", "e5", "Nf3"},
         2,
         {{0, 0}, {0, 1}, {1, 0}}},
        {"[FEN \"x\"]\n\n12... e5 13.Nf3 1-0", 12, true, {"e5", "Nf3"}, 2, {{0, 1}, {1, 0}}},
        {"[White \"Ann\"]\n\n*", 1, false, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pgn);
        const HistoryFrame::Moves moves = HistoryFrame::getMoves(c.pgn);
        EXPECT_EQ(moves.firstMoveNumber, c.firstMoveNumber);
        EXPECT_EQ(moves.blackMovesFirst, c.blackMovesFirst);
        EXPECT_EQ(moves.sans, c.sans);

        HistoryFrame frame;
        QSignalSpy clicked(&frame, &HistoryFrame::plyClicked);
        frame.setHistoryText(c.pgn);
        QTableWidget& list = *frame.getMoveList();
        EXPECT_EQ(list.rowCount(), c.rows);
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            const int ply = static_cast<int>(i) + 1;
            const auto [row, column] = c.cells[i];
            EXPECT_EQ(frame.getCellOfPly(ply), c.cells[i]);
            EXPECT_EQ(list.item(row, column)->text().toStdString(), c.sans[i]);
            emit list.cellClicked(row, column);
            ASSERT_EQ(clicked.size(), 1);
            EXPECT_EQ(clicked.takeFirst().at(0).toInt(), ply);
        }
        EXPECT_EQ(frame.getMarkedPly(), static_cast<int>(c.sans.size()));
        if (c.blackMovesFirst) {
            // White's empty first cell is no move.
            emit list.cellClicked(0, 0);
            EXPECT_EQ(clicked.size(), 0);
            EXPECT_EQ(list.verticalHeaderItem(0)->text().toStdString(), "12.");
        }
    }
}

}  // namespace
}  // namespace kestrion::test
