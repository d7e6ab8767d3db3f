#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "clients/desktop/gui/board/ChessSet.h"
#include "game/board/Board.h"

namespace kestrion {

class Desktop;
class MoveInput;

// The board as the user sees it and clicks on it: 8 x 8 squares drawn from white's side
// (rank 8 at the top, file a on the left) in the top-left square of the panel, the pieces
// of the shown position, and a two-pixel blue frame on the squares of the move being
// entered or last played.
//
// The board side B is the smaller of the panel's width and height and a square's side is
// S = B / 8, so the board grows and shrinks with the panel. Two clicks (from-square, then
// to-square) make a move input for the main window, after asking for the promotion piece
// when the main window says the move promotes. Clicks count only while input is enabled,
// which the main window allows while a human is to move.
class BoardPanel : public QWidget {
public:
    static constexpr int PREFERRED_SIZE = 360;
    static inline const QColor LIGHT_COLOR{247, 247, 245};
    static inline const QColor DARK_COLOR{249, 134, 89};
    static inline const QColor MARK_COLOR{0, 0, 255};

    // Loads the chess set of the current skin through the desktop controller (throws
    // VelResourcesException when the skin has no piece picture). A panel without a main
    // window (the new-game dialog's preview) never takes input.
    explicit BoardPanel(Desktop* desktop, QWidget* parent = nullptr);
    BoardPanel(Desktop* desktop, ChessSet chessSet, QWidget* parent = nullptr);

    // The name of the square at column col (0 = file a) and row row (0 = rank 8): "a8" at
    // (0, 0), "h1" at (7, 7).
    static std::string getSquareName(int col, int row);

    // Shows this position.
    void setBoard(const Board& board);
    // Shows a played move: its two squares are marked on the position given.
    void showPlayedMove(const MoveInput& move, const Board& board);
    // Forgets the squares of the move being entered or shown.
    void clearSelection();

    void enableInput() { inputEnabled_ = true; }
    void disableInput() { inputEnabled_ = false; }
    bool isInputEnabled() const { return inputEnabled_; }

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
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintSquares(QPainter& painter, int squareSize) const;
    void paintMark(QPainter& painter, const std::string& square, int squareSize) const;
    void paintPieces(QPainter& painter, int squareSize);
    void squareClicked(int col, int row);
    // Asks for the promotion piece; no value when the question is closed unanswered or
    // cannot be put.
    std::optional<int> askPromotionPiece();
    const QImage& getScaledPiece(int piece, int owner, int squareSize);

    Desktop* desktop_;
    ChessSet chessSet_;
    std::optional<Board> board_;
    std::optional<std::string> fromSquare_;
    std::optional<std::string> toSquare_;
    bool inputEnabled_ = false;
    bool pressedHere_ = false;
    // Pieces made for the current square size, once per size.
    int scaledForSquareSize_ = 0;
    std::vector<QImage> scaledPieces_;
};

}  // namespace kestrion
