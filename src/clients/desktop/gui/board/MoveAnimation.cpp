/*
 * Works out which pieces moved by comparing two positions square by square, then times their
 * slide. A non-empty slide list marks a slide as started: start fills it and sets the timer going,
 * each tick asks for a repaint, and finish stops the timer and empties the list. Progress is
 * computed from the clock and not from counted ticks, so late or lost ticks do not stretch the
 * slide.
 */
#include "clients/desktop/gui/board/MoveAnimation.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace kestrion {

namespace {

constexpr int FRAME_MILLIS = 16;

struct Occupant {
    int piece;
    int owner;
    bool operator==(const Occupant&) const = default;
};

// Owners are folded to the two constants, so that comparing two occupants sees a difference only
// in piece or side.
std::optional<Occupant> occupantOf(const Board& board, int index) {
    if (board.isEmptyField(index)) return std::nullopt;
    return Occupant{board.getPiece(index),
                    board.getPieceOwner(index) == OWNER_BLACK ? OWNER_BLACK : OWNER_WHITE};
}

// The reverse of the index built in slidesBetween: 35 has file 5 and rank 35 / 10 - 1 = 2, so
// "e2".
std::string nameOf(int index) {
    return std::string(1, static_cast<char>('a' + index % 10 - 1)) + std::to_string(index / 10 - 1);
}

}  // namespace

MoveAnimation::MoveAnimation(std::function<void()> repaint) : repaint_(std::move(repaint)) {
    timer_.setInterval(FRAME_MILLIS);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick(); });
}

std::vector<MoveAnimation::Slide> MoveAnimation::slidesBetween(const Board& before,
                                                               const Board& after) {
    std::vector<int> left;     // squares whose piece went away or was replaced
    std::vector<int> arrived;  // squares that now hold a piece they did not hold
    int changed = 0;
    for (int rank = 1; rank <= 8; ++rank) {
        for (int file = 1; file <= 8; ++file) {
            const int index = 10 * (rank + 1) + file;
            const std::optional<Occupant> was = occupantOf(before, index);
            const std::optional<Occupant> is = occupantOf(after, index);
            if (was == is) continue;
            ++changed;
            if (was) left.push_back(index);
            if (is) arrived.push_back(index);
        }
    }
    // A move changes at most four squares (castling) and brings at most two pieces.
    if (changed == 0 || changed > 4 || arrived.size() > 2) return {};
    std::vector<Slide> slides;
    for (const int to : arrived) {
        const Occupant piece = *occupantOf(after, to);
        const auto leftBy = [&](int kind) {
            return std::find_if(left.begin(), left.end(), [&](int square) {
                const Occupant gone = *occupantOf(before, square);
                return gone.owner == piece.owner && gone.piece == kind;
            });
        };
        auto from = leftBy(piece.piece);
        // After e7-e8=Q no queen has left a square, so the pawn gone from e7 is taken, and the
        // slide shows the queen.
        if (from == left.end()) from = leftBy(PIECE_PAWN);  // a promotion
        // A piece taken back appears where it was taken; it does not slide.
        if (from == left.end()) continue;
        slides.push_back({nameOf(*from), nameOf(to), piece.piece, piece.owner});
        // Each square left serves one arrival only, and it goes from the list after its name was
        // used, since erasing invalidates the iterator.
        left.erase(from);
    }
    return slides;
}

void MoveAnimation::start(const Board& before, const Board& after) {
    // Comes before the duration check, so a running slide also ends when the duration has been set
    // to 0.
    finish();
    if (duration_ <= 0) return;
    slides_ = slidesBetween(before, after);
    if (slides_.empty()) return;
    startedAt_ = now();
    timer_.start();
}

void MoveAnimation::finish() {
    timer_.stop();
    if (slides_.empty()) return;
    // Cleared before the repaint, so that the callback already finds no slide running.
    slides_.clear();
    repaint_();
}

bool MoveAnimation::isRunning() const { return !slides_.empty() && now() - startedAt_ < duration_; }

double MoveAnimation::getProgress() const {
    if (!isRunning()) return 1.0;
    // The clock is read again after isRunning and may have passed the end by then, which the clamp
    // holds at 1; 25 ms of 100 give 0.25.
    return std::clamp(static_cast<double>(now() - startedAt_) / duration_, 0.0, 1.0);
}

long long MoveAnimation::now() const {
    if (timeSource_) return timeSource_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The first tick after the time is up ends the slide through finish, whose repaint shows the
// pieces at rest.
void MoveAnimation::tick() {
    if (!isRunning()) {
        finish();
        return;
    }
    repaint_();
}

}  // namespace kestrion
