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

// Insertion sort: lists are short and mostly ordered already (quiet moves score 0), and a
// strict comparison keeps equal scores in generation order without any allocation.
void KestrionMoveList::sortByOrderingScore() {
    for (int i = 1; i < count_; ++i) {
        if (moves_[i].orderingScore <= moves_[i - 1].orderingScore) continue;
        KestrionMove moving = moves_[i];
        int j = i;
        while (j > 0 && moves_[j - 1].orderingScore < moving.orderingScore) {
            moves_[j] = moves_[j - 1];
            --j;
        }
        moves_[j] = moving;
    }
}

}  // namespace kestrion
