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

// A stable sort by score, highest first, in three runs: most records are quiet moves scoring 0,
// which stay in generation order between the captures (above 0) and the king steps and en
// passant captures (below 0). Only the two short runs are insertion-sorted, on (score, index)
// pairs kept apart from the records, a strict comparison keeping equal scores in generation
// order; the quiet moves are never shifted.
void KestrionMoveList::orderByOrderingScore() {
    std::array<int, MOVE_LIST_SIZE> scores;
    std::array<std::uint8_t, MOVE_LIST_SIZE> lower;
    int above = 0;
    int zeros = 0;
    int below = 0;
    for (int i = 0; i < count_; ++i) {
        const int score = moves_[i].orderingScore;
        if (score > 0) {
            insertByScore(scores.data(), order_.data(), above++, score,
                          static_cast<std::uint8_t>(i));
        } else if (score == 0) {
            ++zeros;
        } else {
            scores[MOVE_LIST_SIZE - 1 - below] = score;
            lower[below++] = static_cast<std::uint8_t>(i);
        }
    }
    // The quiet moves in generation order after the captures, then the rest sorted.
    int next = above;
    if (zeros > 0) {
        for (int i = 0; i < count_; ++i) {
            if (moves_[i].orderingScore == 0) order_[next++] = static_cast<std::uint8_t>(i);
        }
    }
    std::array<int, MOVE_LIST_SIZE> lowerScores;
    for (int k = 0; k < below; ++k) {
        insertByScore(lowerScores.data(), order_.data() + next, k, scores[MOVE_LIST_SIZE - 1 - k],
                      lower[k]);
    }
}

// Inserts (score, index) into the `size` pairs sorted highest score first, behind those that
// score the same.
void KestrionMoveList::insertByScore(int* scores, std::uint8_t* order, int size, int score,
                                     std::uint8_t index) {
    int j = size;
    while (j > 0 && scores[j - 1] < score) {
        scores[j] = scores[j - 1];
        order[j] = order[j - 1];
        --j;
    }
    scores[j] = score;
    order[j] = index;
}

}  // namespace kestrion
