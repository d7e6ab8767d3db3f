#pragma once

#include <QWidget>
#include <optional>

namespace kestrion {

// A thin bar beside the board during analysis: the white part grows from White's side of the
// board as White's winning chances do (1 / (1 + 10^(-pawns / 4)), a mate fills it).
class EvalBar : public QWidget {
public:
    static constexpr int WIDTH = 14;

    explicit EvalBar(QWidget* parent = nullptr);
    // The evaluation from White's side in centipawns, or a mate (positive: White mates);
    // none: nothing known yet.
    void setScore(std::optional<int> whiteCentipawns, bool mate = false);
    // The board seen from Black's side puts White's end of the bar at the top.
    void setFlipped(bool flipped);
    // White's share of the bar, 0 to 1.
    double getWhiteShare() const { return whiteShare_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double whiteShare_ = 0.5;
    bool flipped_ = false;
};

}  // namespace kestrion
