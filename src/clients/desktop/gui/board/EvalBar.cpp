#include "clients/desktop/gui/board/EvalBar.h"

#include <QPainter>
#include <cmath>

namespace kestrion {

EvalBar::EvalBar(QWidget* parent) : QWidget(parent) {
    setObjectName("evalBar");
    setFixedWidth(WIDTH);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void EvalBar::setScore(std::optional<int> whiteCentipawns, bool mate) {
    if (!whiteCentipawns) {
        whiteShare_ = 0.5;
    } else if (mate) {
        whiteShare_ = *whiteCentipawns > 0 ? 1.0 : 0.0;
    } else {
        whiteShare_ = 1.0 / (1.0 + std::pow(10.0, -*whiteCentipawns / 400.0));
    }
    setToolTip(whiteCentipawns && !mate ? QString::asprintf("%+.2f", *whiteCentipawns / 100.0)
               : whiteCentipawns        ? QString(*whiteCentipawns > 0 ? "#" : "-#")
                                        : QString());
    update();
}

void EvalBar::setFlipped(bool flipped) {
    flipped_ = flipped;
    update();
}

void EvalBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int white = static_cast<int>(std::lround(whiteShare_ * height()));
    painter.fillRect(rect(), QColor(40, 40, 40));
    // White's side of the board is at the bottom unless the board is turned.
    painter.fillRect(0, flipped_ ? 0 : height() - white, width(), white, QColor(245, 245, 245));
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(0, height() / 2, width(), height() / 2);
}

}  // namespace kestrion
