// The slide of a move's pieces: which pieces slide between two positions, and the board's
// slide off, fast and slow on a time line the test moves by hand.
#include <gtest/gtest.h>

#include <QTest>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "clients/desktop/gui/board/MoveAnimation.h"
#include "model/board/Board.h"

namespace kestrion {
namespace {

using Slides = std::vector<MoveAnimation::Slide>;

// Each case pairs two piece placements with the exact slides expected between them. The comparison
// is of whole vectors, so order counts: castling lists the rook's h1-f1 before the king's e1-g1. A
// promotion slides as the new piece, a7 to b8 as a queen, and a captured piece gets no slide of
// its own. When the change is more than one move, as with three moves at once, the expected list
// is empty.
TEST(MoveAnimationSlides, OneMovesPiecesSlideAndNothingElseDoes) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        Slides slides;
    };
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
    const Case cases[] = {
        {"a pawn's step",
         start,
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
         {{"e2", "e4", PIECE_PAWN, OWNER_WHITE}}},
        {"a capture",
         "4k3/8/8/3p4/4P3/8/8/4K3",
         "4k3/8/8/3P4/8/8/8/4K3",
         {{"e4", "d5", PIECE_PAWN, OWNER_WHITE}}},
        {"the capture stepped back: the taken pawn appears",
         "4k3/8/8/3P4/8/8/8/4K3",
         "4k3/8/8/3p4/4P3/8/8/4K3",
         {{"d5", "e4", PIECE_PAWN, OWNER_WHITE}}},
        {"castling: king and rook",
         "4k3/8/8/8/8/8/8/4K2R",
         "4k3/8/8/8/8/8/8/5RK1",
         {{"h1", "f1", PIECE_ROOK, OWNER_WHITE}, {"e1", "g1", PIECE_KING, OWNER_WHITE}}},
        {"en passant",
         "4k3/8/8/3pP3/8/8/8/4K3",
         "4k3/8/3P4/8/8/8/8/4K3",
         {{"e5", "d6", PIECE_PAWN, OWNER_WHITE}}},
        {"a promotion with capture",
         "1r2k3/P7/8/8/8/8/8/4K3",
         "1Q2k3/8/8/8/8/8/8/4K3",
         {{"a7", "b8", PIECE_QUEEN, OWNER_WHITE}}},
        {"the same position", start, start, {}},
        {"three moves at once", start, "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R", {}},
        {"a new position", start, "4k3/8/8/8/8/8/8/4K3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slides slides =
            MoveAnimation::slidesBetween(Board(std::string(c.before)), Board(std::string(c.after)));
        EXPECT_EQ(slides, c.slides);
    }
}

// A board panel whose slides run on the test's time line.
class MoveAnimationBoardTest : public ::testing::Test {
protected:
    // The start position goes on the board last, so that playE4() has a position to slide from.
    // The time source reads the member `time` at each call, so adding to it takes effect without
    // waiting or running events.
    void SetUp() override {
        panel.resize(400, 400);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        panel.getMoveAnimation().setTimeSource([this] { return time; });
        panel.setBoard(Board(std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR")));
    }

    void playE4() {
        panel.setBoard(Board(std::string("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR")));
    }

    // Whether the pawn's picture covers the middle of the square at column 4 (e) and `row`.
    bool pawnDrawnOn(int row) {
        // grab() paints the panel afresh, so the picture shows the slide as it stands at the
        // current `time`. Rows count from the top: e2 is row 6, e4 is row 4. With squares of 50
        // pixels, row 4 is sampled at (225, 225).
        const QImage picture = panel.grab().toImage();
        const int size = panel.getSquareSize();
        const QColor middle = picture.pixelColor(4 * size + size / 2, row * size + size / 2);
        // Any colour but the two plain square colours counts as the pawn, so nothing else may be
        // drawn in the middle of the squares asked about.
        return middle != panel.getTheme().light && middle != panel.getTheme().dark;
    }

    BoardPanel panel{nullptr, nullptr, test::packagedChessSet()};
    long long time = 1'000;
};

TEST_F(MoveAnimationBoardTest, FastAndSlowSlideForTheirTimeAndOffDoesNot) {
    for (const int millis : {0, MoveAnimation::FAST_MILLIS, MoveAnimation::SLOW_MILLIS}) {
        SCOPED_TRACE(millis);
        // Called again by hand to put the pawn back on e2 for each duration. `time` is not reset
        // and runs on from the round before.
        SetUp();
        panel.getMoveAnimation().setDuration(millis);
        playE4();
        if (millis == 0) {
            EXPECT_FALSE(panel.getMoveAnimation().isRunning());
            EXPECT_TRUE(pawnDrawnOn(4));
            continue;
        }
        // Half way, the pawn is over e3 (row 5), not yet on e4 (row 4).
        time += millis / 2;
        EXPECT_TRUE(panel.getMoveAnimation().isRunning());
        // Exactly 0.5 needs even durations: the integer half of 125 would be 62, short of the
        // middle.
        EXPECT_DOUBLE_EQ(panel.getMoveAnimation().getProgress(), 0.5);
        EXPECT_TRUE(pawnDrawnOn(5));
        EXPECT_FALSE(pawnDrawnOn(4));
        // Adding the remainder, not a second half, reaches the full duration even for an odd
        // number: 62 + 63 = 125.
        time += millis - millis / 2;
        EXPECT_FALSE(panel.getMoveAnimation().isRunning());
        EXPECT_TRUE(pawnDrawnOn(4));
        EXPECT_FALSE(pawnDrawnOn(5));
    }
}

TEST_F(MoveAnimationBoardTest, APressEndsTheSlideAtOnce) {
    panel.getMoveAnimation().setDuration(MoveAnimation::SLOW_MILLIS);
    playE4();
    ASSERT_TRUE(panel.getMoveAnimation().isRunning());
    // `time` stands still here, so only the press can end the slide. It lands in the top left
    // corner, away from the pawn's path.
    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(panel.getMoveAnimation().isRunning());
    EXPECT_TRUE(pawnDrawnOn(4));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(10, 10));
}

}  // namespace
}  // namespace kestrion
