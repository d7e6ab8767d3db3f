// Marks on the window's board: right-button gestures draw arrows and squares in the colours
// of their modifier keys, a left click takes them away, each position keeps its own in its
// move's comment (saved and loaded with the game), and the analysing engine's best move is
// an arrow of its own that the game does not keep.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/board/BoardMarks.h"
#include "control/GameController.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

std::string markCommands(const BoardMarks& marks) {
    PgnComment comment;
    marks.writeTo(comment);
    return comment.toString();
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class BoardMarksWindowTest : public DesktopSession {
protected:
    DesktopGame& desktopGame() { return *controller().getGame(); }

    // A right-button press on one square and its release on another (the same: a click).
    void drawMark(const std::string& from, const std::string& to,
                  Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::mousePress(&board(), Qt::RightButton, keys, squareRect(from).center());
        QTest::mouseMove(&board(), squareRect(to).center());
        QTest::mouseRelease(&board(), Qt::RightButton, keys, squareRect(to).center());
    }
    // The marks of the shown position as its move's comment keeps them.
    std::string storedMarks() {
        const int ply = desktop().getShownPly().value_or(desktopGame().getCurrentNode().getPly());
        return markCommands(BoardMarks::ofNode(desktopGame().getNodeAtPly(ply)));
    }
    void startBetweenHumans(const std::string& fen) {
        desktopGame().replaceGame(std::make_unique<GameController>(
            controller().createPlayerHuman(), controller().createPlayerHuman(), fen));
    }
};

TEST_F(BoardMarksWindowTest, RightButtonGesturesDrawInTheColourOfTheirKeys) {
    struct Step {
        const char* from;
        const char* to;
        Qt::KeyboardModifiers keys;
        const char* marks;
    };
    const Step steps[] = {
        {"e2", "e4", Qt::NoModifier, "[%cal Ge2e4]"},
        {"d4", "d4", Qt::ShiftModifier, "[%cal Ge2e4] [%csl Rd4]"},
        {"g1", "f3", Qt::ControlModifier, "[%cal Ge2e4,Yg1f3] [%csl Rd4]"},
        {"e5", "e5", Qt::AltModifier, "[%cal Ge2e4,Yg1f3] [%csl Rd4,Be5]"},
        {"e2", "e4", Qt::NoModifier, "[%cal Yg1f3] [%csl Rd4,Be5]"},
        {"d4", "d4", Qt::ShiftModifier, "[%cal Yg1f3] [%csl Be5]"},
    };
    const QImage plain = squareImage("e5");
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.from) + step.to);
        drawMark(step.from, step.to, step.keys);
        EXPECT_EQ(markCommands(board().getMarks()), step.marks);
        // Marks on the start position are the game's first comment, before the first move.
        EXPECT_EQ(storedMarks(), step.marks);
    }
    // A right click selects nothing for a move.
    EXPECT_FALSE(board().getFromSquare());
    EXPECT_NE(squareImage("e5"), plain);
    clickSquare("h5");
    EXPECT_TRUE(board().getMarks().isEmpty());
    EXPECT_EQ(storedMarks(), "");
    EXPECT_EQ(squareImage("e5"), plain);
}

TEST_F(BoardMarksWindowTest, ATurnedBoardDrawsOnTheSquaresUnderThePointer) {
    triggerMenuItem("Menu.Game.FlipBoard");
    ASSERT_TRUE(board().isFlipped());
    const QImage plain = squareImage("c3");
    drawMark("g1", "f3", Qt::ShiftModifier);
    drawMark("c3", "c3");
    EXPECT_EQ(storedMarks(), "[%cal Rg1f3] [%csl Gc3]");
    EXPECT_NE(squareImage("c3"), plain);
}

TEST_F(BoardMarksWindowTest, AnArrowIsDrawnWhileTheButtonIsHeld) {
    const QImage plain = squareImage("e3");
    QTest::mousePress(&board(), Qt::RightButton, Qt::NoModifier, squareRect("e2").center());
    QTest::mouseMove(&board(), squareRect("e4").center());
    EXPECT_NE(squareImage("e3"), plain);
    EXPECT_TRUE(board().getMarks().isEmpty());
    QTest::mouseRelease(&board(), Qt::RightButton, Qt::NoModifier, squareRect("e4").center());
    EXPECT_NE(squareImage("e3"), plain);
    drawMark("e2", "e4");
    EXPECT_EQ(squareImage("e3"), plain);
}

TEST_F(BoardMarksWindowTest, ALeftClickThatStartsAMoveTakesTheMarksAway) {
    drawMark("e2", "e4");
    clickMove("e2", "e4");
    ASSERT_TRUE(waitForEngine());
    EXPECT_TRUE(BoardMarks::ofNode(desktopGame().getGameTree().getRoot()).isEmpty());
    EXPECT_EQ(game().getGame().getHistoryMoves().size(), 2u);
}

TEST_F(BoardMarksWindowTest, EachPositionShowsItsOwnMarksAndTheFileKeepsThem) {
    ASSERT_TRUE(desktopGame().startFromText("1.e4 e5 2.Nf3 {good} Nc6 *"));
    drawMark("f1", "b5");
    desktop().stepBack();
    EXPECT_TRUE(board().getMarks().isEmpty());
    drawMark("e5", "e5", Qt::ShiftModifier);
    desktop().showPly(0);
    drawMark("d2", "d4");
    TempDir dir;
    const std::filesystem::path file = dir.path() / "marks.pgn";
    EXPECT_EQ(answerMessageOf([&] { desktopGame().saveGame(file); }), "Game saved.");
    const std::string text = fileText(file);
    EXPECT_NE(text.find("{[%cal Gd2d4]} 1. e4"), std::string::npos) << text;
    EXPECT_NE(text.find("2. Nf3 {[%csl Re5] good} 2... Nc6 {[%cal Gf1b5]}"), std::string::npos)
        << text;

    startBetweenHumans("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_TRUE(board().getMarks().isEmpty());
    desktopGame().loadGame(file);
    struct Shown {
        int ply;
        const char* marks;
    };
    const Shown positions[] = {
        {4, "[%cal Gf1b5]"}, {3, "[%csl Re5]"}, {2, ""}, {0, "[%cal Gd2d4]"}};
    for (const Shown& shown : positions) {
        SCOPED_TRACE(shown.ply);
        desktop().showPly(shown.ply);
        EXPECT_EQ(markCommands(board().getMarks()), shown.marks);
    }
    // The file gave the start position's marks before the first move: they go from there.
    drawMark("d2", "d4");
    EXPECT_TRUE(board().getMarks().isEmpty());
    EXPECT_EQ(desktopGame().getPGN().find("Gd2d4"), std::string::npos);
}

TEST_F(BoardMarksWindowTest, TheAnalysingEnginesBestMoveIsAnArrowTheGameDoesNotKeep) {
    // Ka2 is White's only move.
    startBetweenHumans("1r5k/8/8/8/8/8/8/K6r w - - 0 1");
    triggerMenuItem("Menu.Game.Analyse");
    using Arrow = std::pair<std::string, std::string>;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return board().getEngineArrow() == Arrow("a1", "a2"); }, 60000));
    EXPECT_TRUE(board().getMarks().isEmpty());
    EXPECT_TRUE(desktopGame().getGameTree().getRoot().getCommentAfter().isEmpty());
    // The arrow follows the analysis to the next position: one of Black's pieces moves.
    clickMove("a1", "a2");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& arrow = board().getEngineArrow();
            return arrow && (arrow->first == "b8" || arrow->first == "h1" || arrow->first == "h8");
        },
        60000));
    EXPECT_TRUE(BoardMarks::ofNode(desktopGame().getCurrentNode()).isEmpty());
    triggerMenuItem("Menu.Game.Analyse");
    EXPECT_FALSE(board().getEngineArrow());
}

}  // namespace
}  // namespace kestrion::test
