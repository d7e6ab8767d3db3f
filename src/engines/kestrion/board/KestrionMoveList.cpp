#include "engines/kestrion/board/KestrionMoveList.h"

#include <stdexcept>
#include <string>

namespace kestrion {

// Kept out of line so that the generators stay small around their one range test.
void KestrionMoveList::throwFull() {
    count_ = MOVE_LIST_SIZE;
    throw std::out_of_range("A move list holds at most " + std::to_string(MOVE_LIST_SIZE) +
                            " moves");
}

// Insertion sort on (score, index) pairs kept apart from the records: lists are short and
// mostly ordered already (quiet moves score 0), a strict comparison keeps equal scores in
// generation order, and only a few bytes move instead of whole records.
void KestrionMoveList::orderByOrderingScore() {
    std::array<int, MOVE_LIST_SIZE> scores;
    for (int i = 0; i < count_; ++i) {
        scores[i] = moves_[i].orderingScore;
        order_[i] = static_cast<std::uint8_t>(i);
    }
    for (int i = 1; i < count_; ++i) {
        const int score = scores[i];
        if (score <= scores[i - 1]) continue;
        const std::uint8_t index = order_[i];
        int j = i;
        while (j > 0 && scores[j - 1] < score) {
            scores[j] = scores[j - 1];
            order_[j] = order_[j - 1];
            --j;
        }
        scores[j] = score;
        order_[j] = index;
    }
}

}  // namespace kestrion
