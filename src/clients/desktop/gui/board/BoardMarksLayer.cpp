/*
 * Holds the user's marks, the engine's arrow and the gesture in progress, and paints them over the
 * board. A gesture runs from beginGesture() through moveGesture() to endGesture(), and the marks
 * change at its end. Places are known here by square name; the caller's squareRect function turns
 * a name into pixels, so this code needs no knowledge of a turned board.
 */
#include "clients/desktop/gui/board/BoardMarksLayer.h"

#include <QLineF>
#include <QPolygonF>
#include <algorithm>

namespace kestrion {

// Each clear enough over light and dark squares and over pieces of both colours.
QColor BoardMarksLayer::colourOf(char colour) {
    // Green doubles as the colour for a letter that matches no case.
    switch (colour) {
        case BoardMarks::RED:
            return {200, 30, 30, 160};
        case BoardMarks::YELLOW:
            return {230, 170, 0, 170};
        case BoardMarks::BLUE:
            return {20, 80, 210, 160};
        default:
            return {20, 140, 40, 160};
    }
}

bool BoardMarksLayer::clearMarks() {
    if (marks_.isEmpty()) return false;
    marks_.clear();
    return true;
}

void BoardMarksLayer::beginGesture(std::optional<std::string> square, char colour) {
    // Without a square there is no gesture: isInGesture() stays false and endGesture() changes
    // nothing.
    gestureStart_ = std::move(square);
    gestureEnd_.reset();
    gestureColour_ = colour;
}

bool BoardMarksLayer::endGesture(const std::optional<std::string>& square) {
    // The start is taken out whatever the outcome, so a release off the board also ends the
    // gesture.
    const std::optional<std::string> start = std::exchange(gestureStart_, std::nullopt);
    gestureEnd_.reset();
    if (!start || !square) return false;
    return marks_.toggle(gestureColour_, *start, *square);
}

void BoardMarksLayer::paint(QPainter& painter, const SquareRect& squareRect, int squareSize) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted from the bottom up: marked squares, the engine's arrow, the user's arrows, then the
    // arrow being drawn.
    for (const BoardMarks::Mark& mark : marks_.getSquares()) {
        if (const std::optional<QRectF> rect = squareRect(mark.from)) {
            painter.fillRect(*rect, colourOf(mark.color));
        }
    }
    const auto arrow = [&](const std::string& from, const std::string& to, const QColor& colour) {
        const std::optional<QRectF> fromRect = squareRect(from);
        const std::optional<QRectF> toRect = squareRect(to);
        if (fromRect && toRect) paintArrow(painter, *fromRect, *toRect, colour, squareSize);
    };
    if (engineArrow_) arrow(engineArrow_->first, engineArrow_->second, ENGINE_COLOR);
    for (const BoardMarks::Mark& mark : marks_.getArrows()) {
        arrow(mark.from, mark.to, colourOf(mark.color));
    }
    // A gesture still on its first square shows nothing yet; the square is marked on release.
    if (gestureStart_ && gestureEnd_ && *gestureStart_ != *gestureEnd_) {
        arrow(*gestureStart_, *gestureEnd_, colourOf(gestureColour_));
    }
    painter.restore();
}

// A shaft from the first square's middle and a head whose point stops short of the second
// square's middle, so that the piece there is not hidden; one polygon, so that the
// translucent colour does not darken where shaft and head would overlap.
void BoardMarksLayer::paintArrow(QPainter& painter, QRectF from, QRectF to, const QColor& colour,
                                 int squareSize) {
    const QLineF line(from.center(), to.center());
    const qreal length = line.length();
    // Also guards the division by `length` below.
    if (length <= 0 || squareSize <= 0) return;
    // With squares of 60 pixels and an arrow two squares long (120), the shaft is 10 wide, the
    // head about 27 wide and long, the tip lies at 108 and the neck at about 81.
    const qreal shaft = std::max<qreal>(2, squareSize / 6.0);
    const qreal headWidth = std::max<qreal>(6, squareSize / 2.2);
    const qreal headLength = std::min(length * 0.6, squareSize / 2.2);
    const qreal tip = std::max<qreal>(headLength, length - squareSize / 5.0);
    const QPointF along = (line.p2() - line.p1()) / length;
    // `along` turned by a right angle, also of length one, so half a width times it is an offset
    // in pixels.
    const QPointF across(-along.y(), along.x());
    const QPointF start = line.p1();
    const QPointF neck = start + along * (tip - headLength);
    QPolygonF outline;
    outline << start + across * (shaft / 2) << neck + across * (shaft / 2)
            << neck + across * (headWidth / 2) << start + along * tip
            << neck - across * (headWidth / 2) << neck - across * (shaft / 2)
            << start - across * (shaft / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(outline);
}

}  // namespace kestrion
