#include <gtest/gtest.h>

#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "clients/desktop/DesktopSession.h"
#include "clients/desktop/ModalDialogs.h"
#include "clients/desktop/gui/board/BoardPanel.h"
#include "game/GameController.h"
#include "game/board/Board.h"
#include "game/move/MoveInput.h"
#include "lib/controller/VelResources.h"
#include "lib/controller/VelResourcesException.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

ChessSet packagedChessSet() {
    return ChessSet::load([](const std::string& name) {
        return VelResources("en", "default").getGuiResourceURL(name);
    });
}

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

    BoardPanel panel{nullptr, packagedChessSet()};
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

// The board of the running program: a white pawn on a7 (and a black one, so that no
// promotion ends the game by material), both sides human.
class BoardPromotionTest : public test::DesktopSession {
protected:
    void SetUp() override {
        DesktopSession::SetUp();
        if (HasFatalFailure()) return;
        controller().setGameController(std::make_unique<GameController>(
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

using BoardFrameTest = test::DesktopSession;

// The board window opens around a 360 x 360 board, and the board follows the window when
// the user resizes it.
TEST_F(BoardFrameTest, TheBoardScalesWithItsWindow) {
    BoardFrame* frame = desktop->getCurrentBoardFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(board().size(), QSize(360, 360));
    EXPECT_EQ(board().getSquareSize(), 45);
    frame->resize(frame->width() + 200, frame->height() + 120);
    QTest::qWait(50);
    EXPECT_EQ(board().size(), QSize(560, 480));
    EXPECT_EQ(board().getSquareSize(), 60);
    // Pieces follow the square: the white king on e1, drawn into a 56-pixel box, is taller
    // than the whole 41-pixel box of the smaller board.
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
