#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clients/desktop/gui/board/BoardMarksLayer.h"
#include "clients/desktop/gui/board/BoardTheme.h"
#include "clients/desktop/gui/board/ChessSet.h"
#include "clients/desktop/gui/board/MoveAnimation.h"
#include "model/board/Board.h"

namespace kestrion {

class Desktop;
class VelController;
class MoveInput;

// The board as the user sees it and plays on it: 8 x 8 squares in the top-left square of the
// panel, drawn from white's side (rank 8 at the top, file a on the left) or, flipped, from
// black's; the pieces of the shown position; a two-pixel blue frame on the squares of the
// move being entered or last played; file letters and rank digits small in the edge squares.
//
// The board side B is the smaller of the panel's width and height and a square's side is
// S = B / 8, so the board grows and shrinks with the panel. A move is entered with two
// clicks (from-square, then to-square) or by dragging a piece onto its target; either way
// the move input goes to the main window, after asking for the promotion piece when the
// main window says the move promotes. Mouse input counts only while input is enabled, which
// the main window allows while a human is to move.
//
// What the main window tells the panel about the shown position beyond the pieces (its
// legal moves, a king in check) belongs to that position: setBoard and showPlayedMove
// forget it, so the main window sets it again after each of them.
class BoardPanel : public QWidget {
public:
    using SquarePairs = std::vector<std::pair<std::string, std::string>>;

    static constexpr int PREFERRED_SIZE = 360;
    static inline const QColor LIGHT_COLOR{247, 247, 245};
    static inline const QColor DARK_COLOR{249, 134, 89};
    static inline const QColor MARK_COLOR{0, 0, 255};
    // Drawn over the squares, so that the square's own colour still shows through.
    static inline const QColor TARGET_COLOR{20, 85, 30, 120};
    static inline const QColor CHECK_COLOR{230, 30, 30, 150};
    static inline const QColor HINT_COLOR{30, 110, 230, 140};

    // Loads the chess set of the current skin from `resources`, which also gives the texts of
    // the promotion question (throws VelResourcesException when the skin has no piece
    // picture). A panel without a main window (the new-game dialog's preview) never takes
    // input.
    BoardPanel(VelController& resources, Desktop* desktop, QWidget* parent = nullptr);
    // A panel with this chess set; without `resources` the promotion question is English.
    BoardPanel(VelController* resources, Desktop* desktop, ChessSet chessSet,
               QWidget* parent = nullptr);

    // The name of the square at column col (0 = file a) and row row (0 = rank 8) of the board
    // seen from white's side: "a8" at (0, 0), "h1" at (7, 7).
    static std::string getSquareName(int col, int row);

    // Shows this position; forgets its legal moves and check mark and drops a piece being
    // dragged back on its square.
    void setBoard(const Board& board);
    // Shows a played move: its two squares are marked on the position given (as setBoard).
    void showPlayedMove(const MoveInput& move, const Board& board);
    // Forgets the squares of the move being entered or shown.
    void clearSelection();

    // The legal moves of the shown position as (from-square, to-square) names, a promotion
    // once per pair or per piece alike. While they are known, the targets of the selected
    // piece are marked, a drag starts only from a piece that has a move and a drop on any
    // other square puts the piece back without asking the main window; an empty list means
    // no moves at all. Call after setBoard / showPlayedMove.
    void setLegalMoves(SquarePairs fromTo);
    // Back to not knowing the legal moves: no target marks, every piece can be dragged and
    // every drop goes to the main window, which decides.
    void clearLegalMoves();
    bool hasLegalMoves() const { return legalMoves_.has_value(); }

    // The square of the king in check in the shown position ("e1"), tinted red; none for
    // no check. Call after setBoard / showPlayedMove.
    void setCheckedKingSquare(std::optional<std::string> square);
    const std::optional<std::string>& getCheckedKingSquare() const { return checkedKing_; }

    // A suggested move for the shown position: its two squares tinted blue and joined by a
    // line, until the next position is shown. None: no suggestion.
    void setHint(std::optional<std::pair<std::string, std::string>> fromTo);
    const std::optional<std::pair<std::string, std::string>>& getHint() const { return hint_; }

    // The user's arrows and marked squares on the shown position: a right-button drag from
    // square to square draws an arrow, a right click marks a square, in the colour the
    // modifier keys choose (BoardMarks); any left click takes them all away. `changed` hears
    // each change the user makes, setMarks none. Showing another position leaves them: the
    // main window sets the marks of each position it shows.
    const BoardMarks& getMarks() const { return marks_.getMarks(); }
    void setMarks(BoardMarks marks);
    void setMarksChangedHandler(std::function<void(const BoardMarks&)> changed) {
        marksChanged_ = std::move(changed);
    }
    // The analysing engine's best move as an arrow of its own; none: no arrow.
    void setEngineArrow(std::optional<std::pair<std::string, std::string>> fromTo);
    const std::optional<std::pair<std::string, std::string>>& getEngineArrow() const {
        return marks_.getEngineArrow();
    }

    // Flipped, the board is seen from black's side: rank 1 at the top, file h on the left.
    // Pieces, marks, coordinates and mouse input all follow.
    void setFlipped(bool flipped);
    bool isFlipped() const { return flipped_; }

    // The file letters along the bottom edge and the rank digits along the left edge, drawn
    // inside the edge squares; shown unless turned off.
    void setCoordinatesShown(bool shown);
    bool isCoordinatesShown() const { return coordinatesShown_; }

    // The colours of the squares and marks; the classic theme unless set.
    void setTheme(const BoardTheme& theme);
    const BoardTheme& getTheme() const { return theme_; }
    // Draws the pieces from another set.
    void setChessSet(ChessSet chessSet);
    const ChessSet& getChessSet() const { return chessSet_; }
    // The slide of the pieces when a position follows from the shown one by a move (setBoard,
    // showPlayedMove); a move dropped by drag does not slide, and a press ends a slide. Its
    // duration is 0 (no slide) unless set.
    MoveAnimation& getMoveAnimation() { return animation_; }

    // Input while disabled is ignored; disabling also drops a dragged piece back.
    void enableInput() { inputEnabled_ = true; }
    void disableInput();
    bool isInputEnabled() const { return inputEnabled_; }
    // Whether a piece is being dragged (it is drawn at the pointer, not on its square).
    bool isDragging() const { return dragging_; }

    // B, the side of the drawn board: the smaller of width and height.
    int getBoardSize() const;
    // S, the side of one square: B / 8.
    int getSquareSize() const { return getBoardSize() / 8; }

    const std::optional<std::string>& getFromSquare() const { return fromSquare_; }
    const std::optional<std::string>& getToSquare() const { return toSquare_; }
    const std::optional<Board>& getBoard() const { return board_; }

    QSize sizeHint() const override { return {PREFERRED_SIZE, PREFERRED_SIZE}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A square of the screen grid: col 0 is the left column and row 0 the top row, whichever
    // side the board is seen from.
    struct Cell {
        int col;
        int row;
    };

    // The square's name at a cell and the cell of a square name (any letter case; none for
    // a name that is no square), as the board is turned.
    std::string getSquareNameAt(Cell cell) const;
    std::optional<Cell> getCellOf(const std::string& square) const;
    // The cell under a point of the panel; none off the board.
    std::optional<Cell> getCellAt(QPoint point, int squareSize) const;

    void paintSquares(QPainter& painter, int squareSize) const;
    void paintHintLine(QPainter& painter, int squareSize) const;
    void paintCellTint(QPainter& painter, const std::string& square, const QColor& colour,
                       int squareSize) const;
    void paintCoordinates(QPainter& painter, int squareSize) const;
    void paintMark(QPainter& painter, const std::string& square, int squareSize) const;
    void paintPieces(QPainter& painter, int squareSize);
    void paintTargets(QPainter& painter, int squareSize) const;
    void paintDraggedPiece(QPainter& painter, int squareSize);
    // The sliding pieces between their squares, and whether a square's piece is under way.
    void paintSlides(QPainter& painter, int squareSize);
    bool isSlidingTo(const std::string& square) const;
    // The right button draws marks: a press begins the gesture, its release ends it.
    void pressMarkAt(const QMouseEvent& event);
    void releaseMarkAt(const QMouseEvent& event);
    void clearMarksByClick(QPoint point);

    bool isPieceOn(const std::string& square) const;
    bool canDragFrom(const std::string& square) const;
    bool isLegalMove(const std::string& from, const std::string& to) const;
    void startDrag();
    void cancelDrag();
    void dropAt(QPoint point);
    void clickAt(Cell cell);
    // The selection reached the to-square: the move is asked about and handed on.
    void enterMoveTo(const std::string& toSquare);
    // Asks for the promotion piece; no value when the question is closed unanswered or
    // cannot be put.
    std::optional<int> askPromotionPiece();
    const QImage& getScaledPiece(int piece, int owner, int squareSize);

    VelController* resources_;
    Desktop* desktop_;
    ChessSet chessSet_;
    std::optional<Board> board_;
    std::optional<std::string> fromSquare_;
    std::optional<std::string> toSquare_;
    // Lower-case names, as getSquareName makes them.
    std::optional<SquarePairs> legalMoves_;
    std::optional<std::string> checkedKing_;
    std::optional<std::pair<std::string, std::string>> hint_;
    BoardMarksLayer marks_;
    std::function<void(const BoardMarks&)> marksChanged_;
    bool flipped_ = false;
    bool coordinatesShown_ = true;
    bool inputEnabled_ = false;
    // A press on the panel that its release completes into a click or a drop.
    bool pressedHere_ = false;
    QPoint pressPoint_;
    // The piece under the press, which moving the pointer far enough picks up.
    std::optional<std::string> dragSource_;
    bool dragging_ = false;
    QPoint dragPoint_;
    // Pieces made for the current square size and screen scale, once per size.
    int scaledForSquareSize_ = 0;
    qreal scaledForRatio_ = 1;
    std::vector<QImage> scaledPieces_;
    BoardTheme theme_ = BoardTheme::getThemes().front();
    MoveAnimation animation_{[this] { update(); }};
    // The next position comes from a piece dropped on its target: nothing slides.
    bool dropping_ = false;
};

}  // namespace kestrion
