#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "engines/kestrion/board/KestrionMove.h"

namespace kestrion {

// Capacity of one move list: room for every legal position (218 legal moves is the most any
// known position has) and for the few pseudo-legal moves that leave the own king attacked on
// top of them. A list that would need more is refused rather than written past its end.
constexpr int MOVE_LIST_SIZE = 256;
static_assert(MOVE_LIST_SIZE <= 256, "record indices are kept in bytes");

// One ply's moves: exactly MOVE_LIST_SIZE records, allocated once by their owner and reused.
// A generator fills records 0, 1, 2, ... in generation order (each marked valid) and then sets
// the size, which clears `valid` on the records after the last generated one; so a consumer
// may, once the generation is done, either scan all
// records and skip invalid ones, or visit the first size() records (in generation order, or in
// search order through inOrder()).
class KestrionMoveList {
public:
    KestrionMove& operator[](int index) { return moves_[index]; }
    const KestrionMove& operator[](int index) const { return moves_[index]; }

    // Number of records the last generation filled.
    int size() const { return count_; }
    static constexpr int capacity() { return MOVE_LIST_SIZE; }

    // The record that receives generated move number `index`; a list that would need more
    // than MOVE_LIST_SIZE records is refused with std::out_of_range.
    KestrionMove& slot(int index) {
        if (index >= MOVE_LIST_SIZE) throwFull();
        return moves_[index];
    }
    // End of a generation that filled `count` records: of the records after them, only those
    // the last generation filled can be valid, so only they are cleared.
    void setSize(int count) {
        for (int i = count; i < count_; ++i) moves_[i].valid = false;
        count_ = count;
    }

    // Orders the generated records by orderingScore, highest first, equal scores in
    // generation order (a stable sort) without moving the records, which are large:
    // afterwards inOrder(0), inOrder(1), ... inOrder(size() - 1) are the records in that
    // order.
    void orderByOrderingScore();
    KestrionMove& inOrder(int index) {
        assert(index >= 0 && index < count_);
        return moves_[order_[index]];
    }

    // The same order for a visit from the first record on, what the search uses at every
    // node: searchOrder(0) finds the first record by one scan without ordering the others,
    // since most nodes of a search cut off after their first move; searchOrder(1) orders them
    // all (the first one stays first), and the later indices read that order. For one
    // generation, the indices must come 0, 1, 2, ...
    KestrionMove& searchOrder(int index) {
        if (index == 0) return moves_[getFirstByOrderingScore()];
        if (index == 1) orderByOrderingScore();
        return inOrder(index);
    }

    auto begin() { return moves_.begin(); }
    auto end() { return moves_.end(); }
    auto begin() const { return moves_.begin(); }
    auto end() const { return moves_.end(); }

private:
    // Every record may be valid then, so the next setSize() clears all after its count.
    [[noreturn]] void throwFull();
    // The record with the highest orderingScore, the first generated among equals.
    int getFirstByOrderingScore() const {
        assert(count_ > 0);
        int first = 0;
        for (int i = 1; i < count_; ++i) {
            if (moves_[i].orderingScore > moves_[first].orderingScore) first = i;
        }
        return first;
    }
    static void insertByScore(int* scores, std::uint8_t* order, int size, int score,
                              std::uint8_t index);

    std::array<KestrionMove, MOVE_LIST_SIZE> moves_{};
    // Record indices in search order, set by orderByOrderingScore().
    std::array<std::uint8_t, MOVE_LIST_SIZE> order_{};
    int count_ = 0;
};

}  // namespace kestrion
