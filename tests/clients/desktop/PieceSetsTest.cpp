// The piece sets drawn for this program: each loads from its drawings (so that it stays sharp
// at any size) and draws every piece, light for White and dark for Black, at a small and a
// large square.
#include <gtest/gtest.h>

#include <QImage>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/gui/board/ChessSet.h"
#include "model/board/Board.h"

namespace kestrion {
namespace {

constexpr int SET_PIECES[] = {PIECE_PAWN, PIECE_BISHOP, PIECE_KNIGHT,
                              PIECE_ROOK, PIECE_QUEEN,  PIECE_KING};

TEST(PieceSets, EachSetDrawsEveryPieceAtTwoSizes) {
    struct Case {
        const char* set;
        // A point (in 45ths of the piece's size) inside every piece's body, and one outside
        // every piece.
        QPointF inside;
        QPointF outside;
    };
    const Case cases[] = {
        {"geometric", {22.5, 26.5}, {2, 2}},
        {"tokens", {5, 22.5}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const ChessSet set = ChessSet::load(test::packagedFile, c.set);
        ASSERT_TRUE(set.hasDrawings());
        EXPECT_EQ(set.getSetName(), c.set);
        for (const int size : {24, 96}) {
            for (const int piece : SET_PIECES) {
                SCOPED_TRACE(size * 1000 + piece);
                const auto at = [size](const QImage& image, QPointF point) {
                    return image.pixelColor(static_cast<int>(point.x() * size / 45),
                                            static_cast<int>(point.y() * size / 45));
                };
                const QImage white = set.getPieceImage(piece, OWNER_WHITE, size);
                const QImage black = set.getPieceImage(piece, OWNER_BLACK, size);
                ASSERT_EQ(white.size(), QSize(size, size));
                EXPECT_EQ(at(white, c.outside).alpha(), 0);
                EXPECT_EQ(at(black, c.outside).alpha(), 0);
                EXPECT_EQ(at(white, c.inside).alpha(), 255);
                EXPECT_GT(at(white, c.inside).lightness(), 200);
                EXPECT_LT(at(black, c.inside).lightness(), 80);
            }
        }
    }
}

// The six pieces of a set are told apart: no two drawings are the same picture.
TEST(PieceSets, EachSetsPiecesDiffer) {
    for (const char* name : {"geometric", "tokens"}) {
        SCOPED_TRACE(name);
        const ChessSet set = ChessSet::load(test::packagedFile, name);
        for (int i = 0; i < 6; ++i) {
            for (int j = i + 1; j < 6; ++j) {
                EXPECT_NE(set.getPieceImage(SET_PIECES[i], OWNER_WHITE, 48),
                          set.getPieceImage(SET_PIECES[j], OWNER_WHITE, 48));
            }
        }
    }
}

}  // namespace
}  // namespace kestrion
