#include "engines/pro/ProTranspositionTable.h"

#include <bit>
#include <cassert>

namespace kestrion {

ProTranspositionTable::ProTranspositionTable(std::size_t megabytes)
    : megabytes_(megabytes < 1 ? 1 : megabytes) {
    // A power of two of buckets, the largest that fits the size.
    const std::size_t buckets = std::bit_floor(megabytes_ * 1024 * 1024 / (2 * sizeof(Slot)));
    bucketMask_ = buckets - 1;
    slots_ = std::make_unique<Slot[]>(buckets * 2);
}

void ProTranspositionTable::clear() {
    for (std::size_t i = 0; i <= bucketMask_ * 2 + 1; ++i) {
        slots_[i].check.store(0, std::memory_order_relaxed);
        slots_[i].data.store(0, std::memory_order_relaxed);
    }
    generation_ = 0;
}

int ProTranspositionTable::scoreToTable(int score, int ply) {
    if (score >= PRO_MATE_BOUND) return score + ply;
    if (score <= -PRO_MATE_BOUND) return score - ply;
    return score;
}

int ProTranspositionTable::scoreFromTable(int score, int ply) {
    if (score >= PRO_MATE_BOUND) return score - ply;
    if (score <= -PRO_MATE_BOUND) return score + ply;
    return score;
}

// Layout: score in the low 32 bits, depth in the next 8, bound 2, generation 6, move 16.
std::uint64_t ProTranspositionTable::pack(int score, int depth, ProBound bound, std::uint16_t move,
                                          int generation) {
    assert(depth >= 0 && depth < 256);
    return static_cast<std::uint32_t>(score) | (static_cast<std::uint64_t>(depth) << 32) |
           (static_cast<std::uint64_t>(bound) << 40) |
           (static_cast<std::uint64_t>(generation) << 42) |
           (static_cast<std::uint64_t>(move) << 48);
}

ProTableEntry ProTranspositionTable::unpack(std::uint64_t data) {
    ProTableEntry entry;
    entry.score = static_cast<std::int32_t>(static_cast<std::uint32_t>(data));
    entry.depth = static_cast<int>((data >> 32) & 0xFF);
    entry.bound = static_cast<ProBound>((data >> 40) & 3);
    entry.move = static_cast<std::uint16_t>(data >> 48);
    return entry;
}

void ProTranspositionTable::store(std::uint64_t key, int score, int depth, ProBound bound,
                                  std::uint16_t move, int ply) {
    Slot* bucket = &slots_[(key & bucketMask_) * 2];
    const std::uint64_t data =
        pack(scoreToTable(score, ply), depth < 0 ? 0 : depth, bound, move, generation_);
    const std::uint64_t oldData = bucket[0].data.load(std::memory_order_relaxed);
    const bool samePosition = (bucket[0].check.load(std::memory_order_relaxed) ^ oldData) == key;
    const ProTableEntry old = unpack(oldData);
    Slot* target = &bucket[1];
    if (samePosition || old.bound == ProBound::NONE || depth >= old.depth ||
        generationOf(oldData) != generation_) {
        target = &bucket[0];
        // Keep a best move the new result does not know.
        if (samePosition && move == 0 && old.move != 0) {
            return store(key, score, depth, bound, old.move, ply);
        }
    }
    target->check.store(key ^ data, std::memory_order_relaxed);
    target->data.store(data, std::memory_order_relaxed);
}

std::optional<ProTableEntry> ProTranspositionTable::probe(std::uint64_t key, int ply) const {
    const Slot* bucket = &slots_[(key & bucketMask_) * 2];
    for (int i = 0; i < 2; ++i) {
        const std::uint64_t data = bucket[i].data.load(std::memory_order_relaxed);
        if ((bucket[i].check.load(std::memory_order_relaxed) ^ data) != key || data == 0) {
            continue;
        }
        ProTableEntry entry = unpack(data);
        if (entry.bound == ProBound::NONE) continue;
        entry.score = scoreFromTable(entry.score, ply);
        return entry;
    }
    return std::nullopt;
}

}  // namespace kestrion
