#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace kestrion {

// The two clocks of a timed game, above the board: White's at the left, Black's at the
// right, the running one highlighted. Minutes and seconds, and tenths below ten seconds,
// where every tenth counts.
class ClockPanel : public QWidget {
public:
    explicit ClockPanel(QWidget* parent = nullptr);

    // The names shown before the times ("White", "Black" in the user's language).
    void setNames(const QString& white, const QString& black);
    // What is left on each clock, and whose clock runs (none: both stand).
    void setClocks(long long whiteMillis, long long blackMillis, std::optional<int> running);
    QString getClockText(int color) const;
    bool isHighlighted(int color) const;

    // "1:05:00", "4:59", "0:09.7".
    static QString formatMillis(long long millis);

private:
    QLabel* label(int color) const;

    QLabel* white_;
    QLabel* black_;
    QString whiteName_ = "White";
    QString blackName_ = "Black";
    std::optional<int> running_;
};

}  // namespace kestrion
