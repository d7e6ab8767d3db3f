#include <gtest/gtest.h>

#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "clients/desktop/DesktopTestSupport.h"
#include "clients/desktop/ModalDialogs.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "control/GameController.h"
#include "framework/controller/VelResources.h"
#include "model/board/Board.h"
#include "model/move/Move.h"
#include "model/move/MoveInput.h"

namespace kestrion {
namespace {

using test::packagedChessSet;

Board emptyBoard() { return Board(std::string("8/8/8/8/8/8/8/8")); }

QRgb rgb(const QColor& colour) { return colour.rgb(); }

QColor squareColour(int col, int row) {
    return (col + row) % 2 == 1 ? BoardPanel::DARK_COLOR : BoardPanel::LIGHT_COLOR;
}

// A board panel shown on its own (offscreen), as large as the test asks.
class BoardPanelTest : public ::testing::Test {
protected:
    void show(int width, int height) {
        panel.resize(width, height);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    QImage picture() { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    BoardPanel panel{nullptr, nullptr, packagedChessSet()};
};

// The square at (col, row) of the picture, drawn as the board view must: the square's colour
// and, for a piece, the piece made (S - 4) x (S - 4) at 2 pixels from the square's corner.
QImage expectedSquare(int col, int row, int squareSize, int piece, int owner) {
    QImage square(squareSize, squareSize, QImage::Format_RGB32);
    square.fill(squareColour(col, row));
    if (piece != 0) {
        QPainter painter(&square);
        painter.drawImage(2, 2, packagedChessSet().getPieceImage(piece, owner, squareSize - 4));
    }
    return square;
}

TEST_F(BoardPanelTest, SquaresAndPiecesFollowTheSmallerSideOfThePanel) {
    struct Case {
        int width;
        int height;
        int boardSize;
        int squareSize;
    };
    const Case cases[] = {
        {360, 360, 360, 45}, {500, 360, 360, 45}, {200, 720, 200, 25}, {719, 720, 719, 89}};
    struct Piece {
        int col;
        int row;
        int piece;
        int owner;
    };
    // From the start position: corners, kings, a knight, pawns and empty squares of both
    // colours (a8 and h1 are light).
    const Piece squares[] = {{0, 0, PIECE_ROOK, OWNER_BLACK},
                             {4, 0, PIECE_KING, OWNER_BLACK},
                             {1, 7, PIECE_KNIGHT, OWNER_WHITE},
                             {3, 7, PIECE_QUEEN, OWNER_WHITE},
                             {7, 7, PIECE_ROOK, OWNER_WHITE},
                             {2, 1, PIECE_PAWN, OWNER_BLACK},
                             {5, 6, PIECE_PAWN, OWNER_WHITE},
                             {2, 5, 0, 0},
                             {3, 4, 0, 0},
                             {5, 2, 0, 0}};
    panel.setBoard(Board());
    // Square for square, pixel for pixel: without the letters and digits in the edge squares.
    panel.setCoordinatesShown(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        show(c.width, c.height);
        EXPECT_EQ(panel.getBoardSize(), c.boardSize);
        EXPECT_EQ(panel.getSquareSize(), c.squareSize);
        const QImage shown = picture();
        for (const Piece& p : squares) {
            SCOPED_TRACE(BoardPanel::getSquareName(p.col, p.row));
            const QImage square =
                shown.copy(p.col * c.squareSize, p.row * c.squareSize, c.squareSize, c.squareSize);
            EXPECT_TRUE(square == expectedSquare(p.col, p.row, c.squareSize, p.piece, p.owner));
        }
    }
}

TEST_F(BoardPanelTest, AtThreeSixtyPiecesAre41PixelsSquareTwoPixelsFromTheCorner) {
    panel.setBoard(Board());
    show(360, 360);
    const QImage shown = picture();
    // The white king's tile fills its 40 x 40 tile nearly to the edges; scaled to 41 x 41 at
    // (182, 317) the pixels it covers lie inside that box and reach close to its sides,
    // while the two-pixel margin keeps the square's colour.
    const QRgb light = rgb(BoardPanel::LIGHT_COLOR);
    const QRgb dark = rgb(BoardPanel::DARK_COLOR);
    const int left = 4 * 45, top = 7 * 45;  // e1, a dark square
    int minX = 1000, minY = 1000, maxX = -1, maxY = -1;
    for (int y = top; y < top + 45; ++y) {
        for (int x = left; x < left + 45; ++x) {
            const QRgb pixel = shown.pixel(x, y);
            if (pixel == dark) continue;
            minX = std::min(minX, x - left), maxX = std::max(maxX, x - left);
            minY = std::min(minY, y - top), maxY = std::max(maxY, y - top);
        }
    }
    EXPECT_GE(minX, 2);
    EXPECT_GE(minY, 2);
    EXPECT_LE(maxX, 42);
    EXPECT_LE(maxY, 42);
    EXPECT_GT(maxY - minY, 30);
    EXPECT_EQ(shown.pixel(0, 0), light);
    EXPECT_EQ(shown.pixel(45, 0), dark);
    EXPECT_EQ(shown.pixel(359, 359), light);
}

TEST_F(BoardPanelTest, AWidePanelDrawsTheBoardAtTheLeftAndIgnoresClicksBesideIt) {
    panel.setBoard(emptyBoard());
    panel.enableInput();
    show(500, 360);
    const QImage before = picture();
    EXPECT_EQ(before.pixel(359, 0), rgb(squareColour(7, 0)));
    EXPECT_EQ(before.pixel(359, 359), rgb(squareColour(7, 7)));
    for (int x : {360, 400, 499}) {
        SCOPED_TRACE(x);
        EXPECT_NE(before.pixel(x, 100), rgb(BoardPanel::LIGHT_COLOR));
        EXPECT_NE(before.pixel(x, 100), rgb(BoardPanel::DARK_COLOR));
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(x, 100));
        EXPECT_FALSE(panel.getFromSquare().has_value());
    }
    EXPECT_TRUE(picture() == before);

    // The last column of pixels still belongs to h6.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(359, 100));
    EXPECT_EQ(panel.getFromSquare(), "h6");
    const QImage marked = picture();
    const QRgb blue = rgb(BoardPanel::MARK_COLOR);
    EXPECT_EQ(marked.pixel(315, 90), blue);
    EXPECT_EQ(marked.pixel(316, 91), blue);
    EXPECT_EQ(marked.pixel(317, 92), rgb(squareColour(7, 2)));
}

TEST_F(BoardPanelTest, MarksAreTwoPixelFramesOnBothSquaresOfAPlayedMove) {
    show(360, 360);
    panel.showPlayedMove(MoveInput("E2", "e4"), emptyBoard());
    const QImage shown = picture();
    const QRgb blue = rgb(BoardPanel::MARK_COLOR);
    struct Square {
        const char* name;
        int col;
        int row;
    };
    for (const Square& s : {Square{"e2", 4, 6}, Square{"e4", 4, 4}}) {
        SCOPED_TRACE(s.name);
        const int x = s.col * 45, y = s.row * 45;
        const QRgb square = rgb(squareColour(s.col, s.row));
        for (int along = 0; along <= 45; ++along) {
            // The outer outline is 46 pixels long, touching the next square's first pixel.
            EXPECT_EQ(shown.pixel(x + along, y), blue);
            EXPECT_EQ(shown.pixel(x, y + along), blue);
            EXPECT_EQ(shown.pixel(x + 45, y + along), blue);
            EXPECT_EQ(shown.pixel(x + along, y + 45), blue);
        }
        for (int along = 1; along <= 44; ++along) {
            EXPECT_EQ(shown.pixel(x + along, y + 1), blue);
            EXPECT_EQ(shown.pixel(x + 1, y + along), blue);
            EXPECT_EQ(shown.pixel(x + 44, y + along), blue);
            EXPECT_EQ(shown.pixel(x + along, y + 44), blue);
        }
        for (int along = 2; along <= 43; ++along) {
            EXPECT_EQ(shown.pixel(x + along, y + 2), square);
            EXPECT_EQ(shown.pixel(x + 2, y + along), square);
            EXPECT_EQ(shown.pixel(x + 43, y + along), square);
        }
    }
    EXPECT_EQ(shown.pixel(3 * 45 + 20, 6 * 45 + 20), rgb(squareColour(3, 6)));
    panel.clearSelection();
    EXPECT_EQ(picture().pixel(4 * 45, 6 * 45), rgb(squareColour(4, 6)));
}

TEST_F(BoardPanelTest, ClicksCountOnlyWhileInputIsEnabledAndAThirdClickStartsAgain) {
    panel.setBoard(Board());
    show(360, 360);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(4 * 45 + 10, 6 * 45 + 10));
    EXPECT_FALSE(panel.getFromSquare().has_value());

    panel.enableInput();
    // Without a main window the second click makes the move but has nobody to hand it to;
    // the selection still follows the clicks.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(4 * 45 + 10, 6 * 45 + 10));
    EXPECT_EQ(panel.getFromSquare(), "e2");
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(4 * 45 + 10, 4 * 45 + 10));
    EXPECT_EQ(panel.getToSquare(), "e4");
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(6 * 45 + 10, 7 * 45 + 10));
    EXPECT_EQ(panel.getFromSquare(), "g1");
    EXPECT_FALSE(panel.getToSquare().has_value());

    panel.disableInput();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(5 * 45 + 10, 5 * 45 + 10));
    EXPECT_EQ(panel.getFromSquare(), "g1");
    EXPECT_FALSE(panel.getToSquare().has_value());
}

// The middle of a square on a panel with squares of `size` pixels, seen from white's side or,
// flipped, from black's.
QPoint middleOf(const std::string& square, int size, bool flipped = false) {
    int col = square[0] - 'a', row = '8' - square[1];
    if (flipped) col = 7 - col, row = 7 - row;
    return {col * size + size / 2, row * size + size / 2};
}

// A press at `from`, the pointer moved with the button held in four steps to `via` and four
// more to `to`, and a release there.
void drag(QWidget& widget, QPoint from, QPoint to, std::optional<QPoint> via = std::nullopt) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, from);
    QPoint at = from;
    for (QPoint next : {via.value_or(to), to}) {
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&widget, at + (next - at) * step / 4);
        at = next;
    }
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, to);
}

// Whether every pixel of the region has the colour.
bool isPlain(const QImage& shown, const QRect& region, const QColor& colour) {
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (shown.pixel(x, y) != colour.rgb()) return false;
        }
    }
    return true;
}

// The smallest rectangle around the pixels of the region that are no square's colour.
QRect drawnOver(const QImage& shown, const QRect& region) {
    QRect drawn;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            if (pixel != rgb(BoardPanel::LIGHT_COLOR) && pixel != rgb(BoardPanel::DARK_COLOR)) {
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    return drawn;
}

// The inside of a square of 45 pixels, clear of the frames of a marked square.
QRect insideOf(const std::string& square, bool flipped = false) {
    const QPoint middle = middleOf(square, 45, flipped);
    return {middle.x() - 19, middle.y() - 19, 39, 39};
}

TEST_F(BoardPanelTest, ADraggedPieceLeavesItsSquareFollowsThePointerAndGoesBackOffTheBoard) {
    panel.setBoard(Board());
    show(360, 360);
    const QColor e2 = squareColour(4, 6);
    const QPoint pointer(150, 150);  // on the corner of c6, d6, c5 and d5
    const QRect aroundPointer(pointer.x() - 30, pointer.y() - 30, 61, 61);

    // Nothing is picked up while input is disabled.
    drag(panel, middleOf("e2", 45), pointer);
    EXPECT_FALSE(panel.getFromSquare().has_value());

    panel.enableInput();
    QTest::mousePress(&panel, Qt::LeftButton, {}, middleOf("e2", 45));
    QTest::mouseMove(&panel, middleOf("e2", 45) + QPoint(20, -20));
    QTest::mouseMove(&panel, pointer);
    ASSERT_TRUE(panel.isDragging());
    EXPECT_EQ(panel.getFromSquare(), "e2");
    const QImage dragging = picture();
    EXPECT_TRUE(isPlain(dragging, insideOf("e2"), e2));
    // The piece is drawn in a box of S - 4 pixels centred on the pointer.
    const QRect piece = drawnOver(dragging, aroundPointer);
    ASSERT_FALSE(piece.isEmpty());
    EXPECT_NEAR(piece.center().x(), pointer.x(), 4);
    EXPECT_GT(piece.height(), 25);
    EXPECT_LE(piece.height(), 41);

    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(400, 100));
    EXPECT_FALSE(panel.isDragging());
    EXPECT_FALSE(panel.getFromSquare().has_value());
    const QImage back = picture();
    EXPECT_FALSE(isPlain(back, insideOf("e2"), e2));
    EXPECT_TRUE(drawnOver(back, aroundPointer).isEmpty());
}

// Without a main window a drop still shows where it went: the to-square of the move.
TEST_F(BoardPanelTest, WhereADragEnds) {
    struct Case {
        const char* name;
        std::optional<BoardPanel::SquarePairs> legal;
        QPoint release;
        std::optional<QPoint> via;
        std::optional<std::string> from;
        std::optional<std::string> to;
    };
    const BoardPanel::SquarePairs pawn = {{"e2", "e3"}, {"e2", "e4"}};
    const Case cases[] = {
        {"on a target", std::nullopt, middleOf("e4", 45), {}, "e2", "e4"},
        {"on a legal target", pawn, middleOf("e4", 45), {}, "e2", "e4"},
        {"on a square the legal moves do not reach", pawn, middleOf("e5", 45), {}, {}, {}},
        {"back on its own square", pawn, middleOf("e2", 45), middleOf("d4", 45), "e2", {}},
        {"off the board", std::nullopt, QPoint(420, 200), {}, {}, {}},
        {"outside the panel", std::nullopt, QPoint(200, -30), {}, {}, {}},
    };
    panel.enableInput();
    show(400, 360);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.setBoard(Board());
        panel.clearSelection();
        if (c.legal) panel.setLegalMoves(*c.legal);
        drag(panel, middleOf("e2", 45), c.release, c.via);
        EXPECT_FALSE(panel.isDragging());
        EXPECT_EQ(panel.getFromSquare(), c.from);
        EXPECT_EQ(panel.getToSquare(), c.to);
    }
    // Once the legal moves are known, only a piece that has one is picked up; a press and a
    // release on different squares are no click either.
    panel.setBoard(Board());
    panel.clearSelection();
    panel.setLegalMoves(pawn);
    drag(panel, middleOf("g1", 45), middleOf("f3", 45));
    EXPECT_FALSE(panel.getFromSquare().has_value());
}

// The marks are drawn over the square; its colour still shows through.
bool isTinted(QRgb pixel, const QColor& square) {
    return pixel != square.rgb() && qAbs(qGreen(pixel) - square.green()) < 120;
}

TEST_F(BoardPanelTest, TheSelectedPieceShowsItsLegalTargets) {
    // A white pawn on e4 that can take on d5 or go to e5; a knight on g1 with its own moves.
    panel.setBoard(Board(std::string("4k3/8/8/3p4/4P3/8/8/4K1N1")));
    panel.setLegalMoves({{"e4", "d5"}, {"e4", "e5"}, {"g1", "f3"}, {"G1", "H3"}});
    panel.enableInput();
    show(360, 360);
    const auto middle = [&](const char* square) { return picture().pixel(middleOf(square, 45)); };
    EXPECT_EQ(middle("e5"), rgb(squareColour(4, 3)));

    QTest::mouseClick(&panel, Qt::LeftButton, {}, middleOf("e4", 45));
    const QImage marked = picture();
    EXPECT_TRUE(isTinted(marked.pixel(middleOf("e5", 45)), squareColour(4, 3)));
    // The pawn on d5 keeps its middle; the ring round it runs near the square's sides.
    const int ringX = 3 * 45 + 45 / 10 + 1, ringY = 3 * 45 + 22;
    EXPECT_TRUE(isTinted(marked.pixel(ringX, ringY), squareColour(3, 3)));
    for (const char* other : {"f3", "h3", "e3", "d4"}) {
        SCOPED_TRACE(other);
        const QPoint point = middleOf(other, 45);
        EXPECT_EQ(marked.pixel(point), rgb(squareColour(point.x() / 45, point.y() / 45)));
    }

    QTest::mouseClick(&panel, Qt::LeftButton, {}, middleOf("g1", 45));  // enters e4-g1
    QTest::mouseClick(&panel, Qt::LeftButton, {}, middleOf("g1", 45));
    EXPECT_TRUE(isTinted(picture().pixel(middleOf("h3", 45)), squareColour(7, 5)));
    EXPECT_EQ(picture().pixel(middleOf("e5", 45)), rgb(squareColour(4, 3)));
}

TEST_F(BoardPanelTest, TheKingInCheckIsTintedUntilTheNextPosition) {
    const Board board(std::string("4k3/8/8/8/8/8/8/4K3"));
    panel.setBoard(board);
    show(360, 360);
    const QPoint e1Corner(4 * 45 + 4, 7 * 45 + 4), e8Corner(4 * 45 + 4, 4);
    EXPECT_EQ(picture().pixel(e1Corner), rgb(squareColour(4, 7)));
    panel.setCheckedKingSquare("E1");
    const QImage checked = picture();
    EXPECT_GT(qRed(checked.pixel(e1Corner)) - qGreen(checked.pixel(e1Corner)), 80);
    EXPECT_EQ(checked.pixel(e8Corner), rgb(squareColour(4, 0)));
    panel.setBoard(board);
    EXPECT_EQ(picture().pixel(e1Corner), rgb(squareColour(4, 7)));
}

TEST_F(BoardPanelTest, FlippedTheBoardIsSeenFromBlacksSideAndTakesInputThere) {
    panel.setBoard(Board());
    panel.setCoordinatesShown(false);
    show(360, 360);
    const QImage white = picture();
    panel.setFlipped(true);
    EXPECT_TRUE(panel.isFlipped());
    const QImage black = picture();
    const QRect topRight(7 * 45, 0, 45, 45), bottomLeft(0, 7 * 45, 45, 45);
    EXPECT_FALSE(white.copy(topRight) == white.copy(bottomLeft));
    EXPECT_TRUE(black.copy(bottomLeft) == white.copy(topRight));  // h8
    EXPECT_TRUE(black.copy(topRight) == white.copy(bottomLeft));  // a1

    panel.enableInput();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, middleOf("e2", 45, true));
    EXPECT_EQ(panel.getFromSquare(), "e2");
    const QPoint frame = insideOf("e2", true).topLeft() - QPoint(3, 3);
    EXPECT_EQ(picture().pixel(frame), rgb(BoardPanel::MARK_COLOR));
    panel.clearSelection();
    drag(panel, middleOf("g8", 45, true), middleOf("f6", 45, true));
    EXPECT_EQ(panel.getFromSquare(), "g8");
    EXPECT_EQ(panel.getToSquare(), "f6");
}

// How much of each pixel of the region is covered by a label, from 0 to 1, measured against
// the two square colours (a label is drawn in the colour of the other kind of square).
std::vector<double> labelCover(const QImage& shown, const QRect& region, const QColor& square) {
    const double range = BoardPanel::LIGHT_COLOR.green() - BoardPanel::DARK_COLOR.green();
    std::vector<double> cover;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            cover.push_back(qAbs(qGreen(shown.pixel(x, y)) - square.green()) / range);
        }
    }
    return cover;
}

double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, qAbs(a[i] - b[i]));
    return largest;
}

TEST_F(BoardPanelTest, FileLettersAndRankDigitsFollowTheBoardsSide) {
    panel.setBoard(emptyBoard());
    show(360, 360);
    // File letters sit in the lower right quarter of the bottom squares, rank digits in the
    // upper left quarter of the left squares.
    const auto fileLabel = [&](const QImage& shown, int col) {
        return labelCover(shown, QRect(col * 45 + 23, 7 * 45 + 23, 22, 22), squareColour(col, 7));
    };
    const auto rankLabel = [&](const QImage& shown, int row) {
        return labelCover(shown, QRect(0, row * 45, 22, 22), squareColour(0, row));
    };
    const QImage white = picture();
    panel.setFlipped(true);
    const QImage black = picture();
    panel.setCoordinatesShown(false);
    const QImage none = picture();

    const std::vector<double> e = fileLabel(white, 4), one = rankLabel(white, 7);
    EXPECT_GT(*std::max_element(e.begin(), e.end()), 0.9);
    EXPECT_GT(largestDifference(e, fileLabel(white, 3)), 0.5);  // d is another letter
    EXPECT_LT(largestDifference(e, fileLabel(black, 3)), 0.25);
    EXPECT_LT(largestDifference(one, rankLabel(black, 0)), 0.25);
    EXPECT_GT(largestDifference(one, rankLabel(white, 0)), 0.5);  // 8 is another digit
    EXPECT_LT(largestDifference(fileLabel(none, 4), std::vector<double>(e.size(), 0.0)), 0.01);
}

// The board of the running program: a white pawn on a7 (and a black one, so that no
// promotion ends the game by material), both sides human.
class BoardPromotionTest : public test::DesktopSession {
protected:
    void SetUp() override {
        DesktopSession::SetUp();
        if (HasFatalFailure()) return;
        controller().getGame()->replaceGame(std::make_unique<GameController>(
            std::make_unique<PlayerHuman>("Ann"), std::make_unique<PlayerHuman>("Bob"),
            "4k3/P7/8/8/8/8/7p/4K3 w - - 0 1"));
    }

    // Clicks a7 and a8 and hands the promotion question to `answer`; returns whether the
    // question came.
    bool promote(std::function<void(QMessageBox*)> answer) {
        bool asked = false;
        test::answerNextModal(
            [&](QWidget* modal) {
                asked = true;
                answer(qobject_cast<QMessageBox*>(modal));
            },
            [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; });
        clickSquare("a7");
        clickSquare("a8");
        return asked;
    }
};

TEST_F(BoardPromotionTest, AskedPieceIsEnteredAsThePromotion) {
    const bool asked = promote([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Promotion");
        EXPECT_EQ(box->text(), "Please select your promotion!");
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        QStringList options;
        QAbstractButton* knight = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            if (!button->isVisible()) continue;
            options << button->text();
            if (button->text() == "Knight") knight = button;
        }
        EXPECT_EQ(options, QStringList({"Queen", "Rook", "Bishop", "Knight"}));
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), "Queen");
        ASSERT_NE(knight, nullptr);
        knight->click();
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(game().getLastMove().getSanDescription(), "a8=N");
    EXPECT_EQ(game().getLastMove().getPromotion(), PIECE_KNIGHT);
    EXPECT_EQ(game().getCurrentBoard().getPiece(91), PIECE_KNIGHT);
    EXPECT_EQ(board().getBoard(), game().getCurrentBoard());
}

TEST_F(BoardPromotionTest, ClosingTheQuestionEntersNothing) {
    const std::string fen = game().getFEN();
    const bool asked = promote([](QMessageBox* box) { box->close(); });
    EXPECT_TRUE(asked);
    EXPECT_EQ(game().getFEN(), fen);
    EXPECT_EQ(board().getFromSquare(), "a7");
    EXPECT_EQ(board().getToSquare(), "a8");
    EXPECT_TRUE(board().isInputEnabled());
    // The next click starts a new move; the promotion can then be made after all.
    const bool askedAgain = promote([](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == "Rook") button->click();
        }
    });
    EXPECT_TRUE(askedAgain);
    EXPECT_EQ(game().getLastMove().getSanDescription(), "a8=R+");
}

TEST_F(BoardPromotionTest, AMoveThatDoesNotPromoteAsksNothingAndARejectedOneClearsTheMarks) {
    clickSquare("e1");
    clickSquare("e1");
    EXPECT_FALSE(board().getFromSquare().has_value());
    EXPECT_FALSE(board().getToSquare().has_value());
    EXPECT_EQ(game().getCurrentColorToMove(), COLOR_WHITE);
    clickSquare("e1");
    clickSquare("d2");
    EXPECT_EQ(game().getLastMove().getSanDescription(), "Kd2");
    EXPECT_EQ(board().getFromSquare(), "e1");
    EXPECT_EQ(board().getToSquare(), "d2");
}

TEST_F(BoardPromotionTest, ADraggedPawnIsAskedForItsPromotionToo) {
    bool asked = false;
    test::answerNextModal(
        [&](QWidget* modal) {
            asked = true;
            for (QAbstractButton* button : qobject_cast<QMessageBox*>(modal)->buttons()) {
                if (button->text() == "Bishop") button->click();
            }
        },
        [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; });
    const int size = board().getSquareSize();
    drag(board(), middleOf("a7", size), middleOf("a8", size));
    EXPECT_TRUE(asked);
    EXPECT_EQ(game().getLastMove().getSanDescription(), "a8=B");
}

// The running program from the start position, both sides human, so that every move
// entered stays the last one.
class BoardDragTest : public test::DesktopSession {
protected:
    void SetUp() override {
        DesktopSession::SetUp();
        if (HasFatalFailure()) return;
        controller().getGame()->replaceGame(std::make_unique<GameController>(
            std::make_unique<PlayerHuman>("Ann"), std::make_unique<PlayerHuman>("Bob"),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    }

    void dragMove(const std::string& from, const std::string& to) {
        const int size = board().getSquareSize();
        drag(board(), middleOf(from, size), middleOf(to, size));
    }

    // The legal moves of the game's position, as the main window hands them to the board.
    BoardPanel::SquarePairs legalMoves() {
        BoardPanel::SquarePairs moves;
        for (const Move& move : game().getCurrentLegalMoves()) {
            moves.emplace_back(move.getFrom(), move.getTo());
        }
        return moves;
    }
};

TEST_F(BoardDragTest, ADropOnALegalTargetEntersTheMove) {
    dragMove("e2", "e4");
    ASSERT_EQ(game().getGame().getHistoryMoves().size(), 1u);
    EXPECT_EQ(game().getLastMove().getSanDescription(), "e4");
    EXPECT_EQ(board().getBoard(), game().getCurrentBoard());
    EXPECT_EQ(board().getFromSquare(), "e2");
    EXPECT_EQ(board().getToSquare(), "e4");
    board().setLegalMoves(legalMoves());
    dragMove("g8", "f6");
    EXPECT_EQ(game().getLastMove().getSanDescription(), "Nf6");
}

TEST_F(BoardDragTest, ADropThatIsNoMoveEntersNothingAndPutsThePieceBack) {
    struct Case {
        const char* name;
        bool legalMovesKnown;
    };
    // Known legal moves keep the drop from the game; unknown ones let the game reject it.
    // Either way the status bar says why, as for a refused click, until the next move.
    for (const Case& c : {Case{"legal moves known", true}, Case{"legal moves unknown", false}}) {
        SCOPED_TRACE(c.name);
        if (c.legalMovesKnown) board().setLegalMoves(legalMoves());
        const QImage before = board().grab().toImage();
        dragMove("e2", "e5");
        EXPECT_TRUE(game().getGame().getHistoryMoves().empty());
        EXPECT_FALSE(board().getFromSquare().has_value());
        EXPECT_FALSE(board().getToSquare().has_value());
        EXPECT_TRUE(board().grab().toImage() == before);
        EXPECT_EQ(desktop().getStatusText(), "Illegal move: e2\u2013e5");
        board().clearLegalMoves();
    }
    dragMove("d2", "d4");
    EXPECT_EQ(desktop().getStatusText(), "Black to move");
}

using BoardFrameTest = test::DesktopSession;

// The board follows its window when the user resizes it.
TEST_F(BoardFrameTest, TheBoardScalesWithItsWindow) {
    BoardFrame* frame = desktop().getCurrentBoardFrame();
    ASSERT_NE(frame, nullptr);
    frame->resize(frame->size() - board().size() + QSize(560, 480));
    EXPECT_TRUE(QTest::qWaitFor([&] { return board().size() == QSize(560, 480); }, 5000));
    EXPECT_EQ(board().getSquareSize(), 60);
    // Pieces follow the square: the white king on e1, drawn into a 56-pixel box, is taller
    // than the whole 41-pixel box of a board of 45-pixel squares.
    const QImage shown = board().grab().toImage().convertToFormat(QImage::Format_RGB32);
    int top = 1000, bottom = -1;
    for (int y = 7 * 60; y < 8 * 60; ++y) {
        for (int x = 4 * 60; x < 5 * 60; ++x) {
            if (shown.pixel(x, y) != rgb(squareColour(4, 7))) {
                top = std::min(top, y - 7 * 60);
                bottom = std::max(bottom, y - 7 * 60);
            }
        }
    }
    EXPECT_GE(top, 2);
    EXPECT_LE(bottom, 57);
    EXPECT_GT(bottom - top, 41);
}

TEST(BoardPanelNames, SquareNamesRunFromA8AtTheTopLeftToH1) {
    EXPECT_EQ(BoardPanel::getSquareName(0, 0), "a8");
    EXPECT_EQ(BoardPanel::getSquareName(7, 7), "h1");
    EXPECT_EQ(BoardPanel::getSquareName(4, 6), "e2");
    EXPECT_EQ(BoardPanel::getSquareName(7, 0), "h8");
}

}  // namespace
}  // namespace kestrion
