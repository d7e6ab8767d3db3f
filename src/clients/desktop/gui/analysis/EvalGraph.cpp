/*
 * Turns the evaluations stored in a game's main line into points and paints them as a curve with a
 * marker for the shown ply. pointsOf collects the points and the last ply, and setPoints takes
 * both over and repaints. Painting and clicking share xOfPly, so a click is measured against the
 * same places that were drawn. A click just reports a ply; the marker moves when setShownPly is
 * called.
 */
#include "clients/desktop/gui/analysis/EvalGraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "clients/desktop/controller/GameAnnotator.h"
#include "model/move/Score.h"
#include "model/pgn/PgnGame.h"

namespace kestrion {

namespace {

constexpr int MARGIN = 4;
constexpr int DOT = 3;

QColor colorOfNag(int nag) {
    switch (nag) {
        case 6:
            return QColor(0xd8, 0xb4, 0x00);
        case 2:
            return QColor(0xe0, 0x70, 0x10);
        case 4:
            return QColor(0xd0, 0x10, 0x10);
        default:
            return {};
    }
}

// The first of the three judgement glyphs in the node's own order wins; other glyphs are passed
// over.
int judgementOf(const PgnNode& node) {
    for (const int nag : node.getNags()) {
        if (nag == 6 || nag == 2 || nag == 4) return nag;
    }
    return 0;
}

}  // namespace

EvalGraph::EvalGraph(QWidget* parent) : QWidget(parent) {
    setFixedHeight(HEIGHT);
    setCursor(Qt::PointingHandCursor);
}

std::vector<EvalGraph::Point> EvalGraph::pointsOf(const PgnGame& game, int& lastPly) {
    std::vector<Point> points;
    const std::vector<const PgnNode*> line = game.getMainLine();
    // Taken from the end of the line whether or not that move has an evaluation, so a partly
    // analysed game keeps its full width. The line must not be empty.
    lastPly = line.back()->getPly();
    for (const PgnNode* node : line) {
        if (node->isRoot()) continue;
        if (const std::optional<int> score = GameAnnotator::evaluationOf(*node)) {
            points.push_back({node->getPly(), *score, judgementOf(*node)});
        }
    }
    return points;
}

void EvalGraph::setPoints(std::vector<Point> points, int lastPly) {
    points_ = std::move(points);
    lastPly_ = lastPly;
    setVisible(!points_.empty());
    update();
}

void EvalGraph::setShownPly(int ply) {
    if (ply == shownPly_) return;
    shownPly_ = ply;
    update();
}

int EvalGraph::xOfPly(int ply) const {
    // Multiplying before dividing keeps the integer precision: at width 408 with 40 plies, ply 10
    // stands at 4 + 400 * 10 / 40 = 104. The lower bound of 1 avoids dividing by zero in a game
    // without moves.
    return MARGIN + (width() - 2 * MARGIN) * ply / std::max(1, lastPly_);
}

// White's winning chances as the bar beside the board shows them (1 / (1 + 10^(-pawns / 4))),
// from -1 to 1: a pawn up stands clearly above the middle, and ten pawns (the cap, where a
// mate stands too) reach the edge.
int EvalGraph::yOfScore(int whiteScore) const {
    const int cap = CAP_PAWNS * 100;
    const int clamped =
        isMateScore(whiteScore) ? (whiteScore > 0 ? cap : -cap) : std::clamp(whiteScore, -cap, cap);
    const auto chances = [](double pawns) { return 2 / (1 + std::pow(10.0, -pawns / 4)) - 1; };
    // Dividing by the value at the cap stretches the curve to the full height. At height 72, half
    // is 32; 100 centipawns give about 0.28, so 9 pixels up from 36, at y = 27.
    const double share = chances(clamped / 100.0) / chances(CAP_PAWNS);
    const int half = (height() - 2 * MARGIN) / 2;
    return MARGIN + half - static_cast<int>(std::lround(half * share));
}

void EvalGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x30, 0x30, 0x30));
    if (points_.empty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    // White's advantage is the light area above the middle line.
    const int middle = yOfScore(0);
    // The outline starts and ends on the middle line, so the fill lies between that line and the
    // curve. The lines and dots are painted later to stay on top of it.
    QPainterPath area(QPointF(xOfPly(points_.front().ply), middle));
    for (const Point& point : points_) {
        area.lineTo(xOfPly(point.ply), yOfScore(point.whiteScore));
    }
    area.lineTo(xOfPly(points_.back().ply), middle);
    area.closeSubpath();
    painter.fillPath(area, QColor(0xe8, 0xe8, 0xe8));
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawLine(0, middle, width(), middle);
    painter.setPen(QPen(QColor(0x40, 0x90, 0xe0), 2));
    painter.drawLine(xOfPly(shownPly_), 0, xOfPly(shownPly_), height());
    painter.setPen(Qt::NoPen);
    for (const Point& point : points_) {
        if (point.nag == 0) continue;
        painter.setBrush(colorOfNag(point.nag));
        painter.drawEllipse(QPoint(xOfPly(point.ply), yOfScore(point.whiteScore)), DOT, DOT);
    }
}

void EvalGraph::mousePressEvent(QMouseEvent* event) {
    if (points_.empty() || !clicked_) return;
    const int x = event->position().toPoint().x();
    // Distances are compared in pixels, and of two equally near points the earlier wins. Moves
    // without an evaluation have no point and cannot be picked.
    const auto nearest =
        std::min_element(points_.begin(), points_.end(), [this, x](const Point& a, const Point& b) {
            return std::abs(xOfPly(a.ply) - x) < std::abs(xOfPly(b.ply) - x);
        });
    clicked_(nearest->ply);
}

}  // namespace kestrion
