#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace kestrion {

class PgnGame;

// The evaluation of a game over its moves, below the board: White's advantage as a curve
// from the left (the first move) to the right (the last), on the scale of winning chances and
// clamped to CAP_PAWNS either way with a mate at the edge, the moves judged inaccuracies,
// mistakes and blunders as dots in their colours, and the position the board shows as a line
// across. A click shows the position of
// the move nearest to it. Its points come from the [%eval] comments of the game's main line,
// so that an analysed game read from a file shows its graph again.
class EvalGraph : public QWidget {
public:
    static constexpr int HEIGHT = 72;
    static constexpr int CAP_PAWNS = 10;

    // One analysed move: its ply (1 for White's first move), the evaluation after it from
    // White's side (centipawns or a mate score) and its judgement glyph (6, 2, 4; 0: none).
    struct Point {
        int ply = 0;
        int whiteScore = 0;
        int nag = 0;
        bool operator==(const Point&) const = default;
    };

    explicit EvalGraph(QWidget* parent = nullptr);

    // The points of the game's main line, and how many moves it has.
    static std::vector<Point> pointsOf(const PgnGame& game, int& lastPly);
    // Shows the points over plies 0 .. lastPly; hidden without points.
    void setPoints(std::vector<Point> points, int lastPly);
    const std::vector<Point>& getPoints() const { return points_; }
    void setShownPly(int ply);
    int getShownPly() const { return shownPly_; }
    // Hears the ply of a click.
    void setPlyClicked(std::function<void(int)> clicked) { clicked_ = std::move(clicked); }
    // Where a ply stands across the graph, in its own pixels.
    int xOfPly(int ply) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int yOfScore(int whiteScore) const;

    std::vector<Point> points_;
    int lastPly_ = 0;
    int shownPly_ = 0;
    std::function<void(int)> clicked_;
};

}  // namespace kestrion
