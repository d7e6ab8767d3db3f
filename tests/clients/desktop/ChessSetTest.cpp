#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/gui/board/ChessSet.h"
#include "framework/controller/VelResources.h"
#include "framework/controller/VelResourcesException.h"
#include "model/board/Board.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using test::packagedChessSet;
using test::packagedFile;

constexpr int PIECES[] = {PIECE_PAWN, PIECE_BISHOP, PIECE_KNIGHT,
                          PIECE_ROOK, PIECE_QUEEN,  PIECE_KING};

// The packaged piece picture: 240 x 80 with transparency, black pieces above white ones, the
// pawn (the smallest piece) in the first column of each row.
TEST(ChessSetPicture, HasTwelveTransparentTilesBlackAboveWhite) {
    const QImage image = packagedChessSet().getImage();
    ASSERT_EQ(image.size(), QSize(240, 80));
    ASSERT_TRUE(image.hasAlphaChannel());
    for (int col = 0; col < 6; ++col) {
        SCOPED_TRACE(col);
        int opaque[2] = {0, 0};
        double lightness[2] = {0, 0};
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(qAlpha(image.pixel(col * 40, row * 40)), 0);
            EXPECT_EQ(qAlpha(image.pixel(col * 40 + 39, row * 40 + 39)), 0);
            for (int y = row * 40; y < row * 40 + 40; ++y) {
                for (int x = col * 40; x < col * 40 + 40; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() == 0) continue;
                    ++opaque[row];
                    lightness[row] += pixel.lightnessF();
                }
            }
            ASSERT_GT(opaque[row], 100);
            lightness[row] /= opaque[row];
        }
        // White pieces have black outlines too, so only the difference is clear.
        EXPECT_LT(lightness[0] + 0.2, lightness[1]);
        if (col > 0) {
            const QImage pawn = packagedChessSet().getPieceImage(PIECE_PAWN, OWNER_WHITE);
            int pawnOpaque = 0;
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 40; ++x) pawnOpaque += qAlpha(pawn.pixel(x, y)) != 0;
            }
            EXPECT_LT(pawnOpaque, opaque[1]);
        }
    }
}

TEST(ChessSetPicture, AFileThatIsNoPictureIsAResourceError) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "ChessPieces.gif";
    std::ofstream(file) << "GIF89a but not really";
    EXPECT_THROW(ChessSet(ResourceLocator::plainFile(file)), VelResourcesException);
}

// Pixels that are neither clear nor solid: the soft edge of a shape, one pixel wide where it
// is drawn at its size, several where a small picture is blown up.
int softPixels(const QImage& image) {
    int soft = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            soft += alpha > 25 && alpha < 230;
        }
    }
    return soft;
}

// The share of the pixels covered by either image that both cover.
double overlap(const QImage& a, const QImage& b) {
    int both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = qAlpha(a.pixel(x, y)) > 127, inB = qAlpha(b.pixel(x, y)) > 127;
            both += inA && inB;
            either += inA || inB;
        }
    }
    return either == 0 ? 0 : static_cast<double>(both) / either;
}

// Large pieces come from the drawings: each has the shape of its tile in the picture, with
// edges far sharper than the tile blown up to the same size.
TEST(ChessSetDrawings, LargePiecesAreDrawnSharpInTheShapeOfTheirTile) {
    constexpr int SIZE = 160;
    const ChessSet drawn = packagedChessSet();
    const ChessSet picture(packagedFile(ChessSet::PICTURE_NAME));
    ASSERT_TRUE(drawn.hasDrawings());
    ASSERT_FALSE(picture.hasDrawings());
    for (int owner : {OWNER_WHITE, OWNER_BLACK}) {
        for (int piece : PIECES) {
            SCOPED_TRACE(ChessSet::getDrawingName(piece, owner));
            const QImage sharp = drawn.getPieceImage(piece, owner, SIZE);
            const QImage blown = picture.getPieceImage(piece, owner, SIZE);
            ASSERT_EQ(sharp.size(), QSize(SIZE, SIZE));
            EXPECT_GT(overlap(sharp, blown), 0.85);
            EXPECT_LT(2 * softPixels(sharp), softPixels(blown));
        }
    }
}

// Without all twelve drawings the whole set falls back on the picture.
TEST(ChessSetDrawings, AMissingOrBrokenDrawingLeavesTheSetToThePicture) {
    test::TempDir dir;
    const std::filesystem::path broken = dir.path() / "wq.svg";
    std::ofstream(broken) << "<svg this is not";
    struct Case {
        const char* name;
        std::function<ResourceLocator(const std::string&)> lookup;
    };
    const Case cases[] = {
        {"missing",
         [](const std::string& name) {
             if (name == "pieces/bn.svg") throw VelResourcesException("GUI file not found");
             return packagedFile(name);
         }},
        {"broken",
         [&](const std::string& name) {
             return name == "pieces/wq.svg" ? ResourceLocator::plainFile(broken)
                                            : packagedFile(name);
         }},
    };
    const ChessSet picture(packagedFile(ChessSet::PICTURE_NAME));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChessSet set = ChessSet::load(c.lookup);
        EXPECT_FALSE(set.hasDrawings());
        EXPECT_TRUE(set.getPieceImage(PIECE_KING, OWNER_WHITE, 60) ==
                    picture.getPieceImage(PIECE_KING, OWNER_WHITE)
                        .scaled(60, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    EXPECT_THROW(ChessSet::load([](const std::string& name) -> ResourceLocator {
                     throw VelResourcesException("GUI file not found in Jar (" + name + ")");
                 }),
                 VelResourcesException);
}

}  // namespace
}  // namespace kestrion
