#include "clients/desktop/gui/board/ClockPanel.h"

#include <QHBoxLayout>
#include <QLabel>

#include "model/board/Board.h"

namespace kestrion {

namespace {

const char* const RUNNING_STYLE =
    "QLabel { background: #2f6f3e; color: white; font-weight: bold; padding: 2px 8px; }";
const char* const STANDING_STYLE =
    "QLabel { background: palette(button); color: palette(button-text); padding: 2px 8px; }";

}  // namespace

ClockPanel::ClockPanel(QWidget* parent) : QWidget(parent), white_(new QLabel), black_(new QLabel) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    white_->setObjectName("whiteClock");
    black_->setObjectName("blackClock");
    for (QLabel* clock : {white_, black_}) {
        QFont font = clock->font();
        font.setPointSizeF(font.pointSizeF() * 1.3);
        font.setStyleHint(QFont::Monospace);
        clock->setFont(font);
        clock->setAlignment(Qt::AlignCenter);
        layout->addWidget(clock, 1);
    }
    setClocks(0, 0, std::nullopt);
}

QLabel* ClockPanel::label(int color) const { return color == COLOR_WHITE ? white_ : black_; }

void ClockPanel::setNames(const QString& white, const QString& black) {
    whiteName_ = white;
    blackName_ = black;
}

QString ClockPanel::formatMillis(long long millis) {
    if (millis < 0) millis = 0;
    if (millis < 10'000) {
        // Tenths are cut, not rounded: a clock showing 0.0 has run out.
        return QString("0:%1.%2").arg(millis / 1000, 2, 10, QChar('0')).arg(millis / 100 % 10);
    }
    const long long seconds = millis / 1000;
    if (seconds >= 3600) {
        return QString("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QChar('0'))
            .arg(seconds % 60, 2, 10, QChar('0'));
    }
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

void ClockPanel::setClocks(long long whiteMillis, long long blackMillis,
                           std::optional<int> running) {
    running_ = running;
    white_->setText(whiteName_ + "  " + formatMillis(whiteMillis));
    black_->setText(blackName_ + "  " + formatMillis(blackMillis));
    for (int color : {COLOR_WHITE, COLOR_BLACK}) {
        label(color)->setStyleSheet(running == color ? RUNNING_STYLE : STANDING_STYLE);
        label(color)->setAccessibleName(label(color)->text());
    }
}

QString ClockPanel::getClockText(int color) const { return label(color)->text(); }

bool ClockPanel::isHighlighted(int color) const { return running_ == color; }

}  // namespace kestrion
