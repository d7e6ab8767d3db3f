#pragma once

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "model/board/Board.h"

namespace kestrion {

// The slide of the pieces of one move from their squares to their targets, for the board to
// draw between two positions: a played move, or a step back or forward through the game. A
// position that differs from the last by more than one move's pieces (a new game, a jump to
// the start) simply appears.
//
// The slide lasts its duration (0: no slide) on a time line in milliseconds, the steady clock
// unless a test gives its own; while it runs a timer asks the board to repaint about sixty
// times a second. Whatever the user does meanwhile ends it at once (finish).
class MoveAnimation {
public:
    static constexpr int FAST_MILLIS = 100;
    static constexpr int SLOW_MILLIS = 250;

    // One piece on its way: from-square and to-square names ("e2", "e4"), and the piece as it
    // stands at the end (a promoted pawn arrives as its new piece).
    struct Slide {
        std::string from;
        std::string to;
        int piece;
        int owner;
        bool operator==(const Slide&) const = default;
    };

    explicit MoveAnimation(std::function<void()> repaint);

    void setDuration(int millis) { duration_ = millis; }
    int getDuration() const { return duration_; }
    void setTimeSource(std::function<long long()> source) { timeSource_ = std::move(source); }

    // The pieces that move from `before` to `after`: every piece that arrives on a square and
    // left one of the same colour and kind (a pawn for a promoted piece). Empty when the
    // positions are the same, or differ by more than one move can change (at most four
    // squares, two pieces arriving).
    static std::vector<Slide> slidesBetween(const Board& before, const Board& after);

    // Starts the slide of the move from `before` to `after`; with no duration, or no such
    // move, what ran before ends and nothing runs.
    void start(const Board& before, const Board& after);
    // Ends the slide at once: the pieces stand on their targets.
    void finish();
    // Whether a slide is under way (false once its time is up).
    bool isRunning() const;
    const std::vector<Slide>& getSlides() const { return slides_; }
    // How far the slide has come, 0 at its start and 1 at its end.
    double getProgress() const;

private:
    long long now() const;
    void tick();

    std::function<void()> repaint_;
    std::function<long long()> timeSource_;
    int duration_ = 0;
    long long startedAt_ = 0;
    std::vector<Slide> slides_;
    QTimer timer_;
};

}  // namespace kestrion
