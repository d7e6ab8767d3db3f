#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "clients/desktop/gui/board/BoardMarks.h"

namespace kestrion {

// What the board draws over its pieces beside the position: the user's marks (BoardMarks),
// drawn with the right mouse button, and the analysing engine's best move as an arrow of its
// own colour that no game keeps. It follows a right-button gesture from press to release and
// paints all of it semi-transparent, so that the pieces below still show.
class BoardMarksLayer {
public:
    using SquarePair = std::pair<std::string, std::string>;
    // Where a square ("e4") is drawn on the panel; none for a name that is no square.
    using SquareRect = std::function<std::optional<QRectF>(const std::string&)>;

    static QColor colourOf(char colour);
    static inline const QColor ENGINE_COLOR{150, 60, 200, 150};

    const BoardMarks& getMarks() const { return marks_; }
    void setMarks(BoardMarks marks) { marks_ = std::move(marks); }
    // Forgets the marks; true when there were any.
    bool clearMarks();

    // A right-button gesture: begun on a square (none off the board) in the colour its
    // modifier keys chose, drawn as an arrow to the square under the pointer while it moves,
    // ended on a square; true when the marks changed.
    void beginGesture(std::optional<std::string> square, char colour);
    void moveGesture(std::optional<std::string> square) { gestureEnd_ = std::move(square); }
    bool endGesture(const std::optional<std::string>& square);
    bool isInGesture() const { return gestureStart_.has_value(); }

    const std::optional<SquarePair>& getEngineArrow() const { return engineArrow_; }
    void setEngineArrow(std::optional<SquarePair> fromTo) { engineArrow_ = std::move(fromTo); }

    void paint(QPainter& painter, const SquareRect& squareRect, int squareSize) const;

private:
    static void paintArrow(QPainter& painter, QRectF from, QRectF to, const QColor& colour,
                           int squareSize);

    BoardMarks marks_;
    std::optional<std::string> gestureStart_;
    std::optional<std::string> gestureEnd_;
    char gestureColour_ = BoardMarks::GREEN;
    std::optional<SquarePair> engineArrow_;
};

}  // namespace kestrion
