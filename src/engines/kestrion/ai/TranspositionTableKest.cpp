#include "engines/kestrion/ai/TranspositionTableKest.h"

#include <algorithm>
#include <cassert>

namespace kestrion {

namespace {

constexpr std::uint64_t USED_MARK = std::uint64_t{1} << 56;
// A bucket taken for a new key whose key and entry are being written; no packed entry has
// its bit 57 set.
constexpr std::uint64_t CLAIMED = std::uint64_t{1} << 57;

}  // namespace

TranspositionTableKest::TranspositionTableKest() : keyIndex_(INDEX_SIZE) {}

// Forgets every key; the slots are simply reused from the first one.
void TranspositionTableKest::clear() {
    for (Bucket& bucket : keyIndex_) {
        bucket.key.store(0, std::memory_order_relaxed);
        bucket.entry.store(0, std::memory_order_relaxed);
    }
    entryCount_.store(0, std::memory_order_relaxed);
    full_.store(false, std::memory_order_release);
}

// Depths and bound codes are small numbers; the depth keeps its sign in its 16 bits.
std::uint64_t TranspositionTableKest::packEntry(int value, int depth, int flag) {
    assert(depth >= INT16_MIN && depth <= INT16_MAX && flag >= 0 && flag <= UINT8_MAX);
    return static_cast<std::uint32_t>(value) |
           (std::uint64_t{static_cast<std::uint16_t>(depth)} << 32) |
           (std::uint64_t{static_cast<std::uint8_t>(flag)} << 48) | USED_MARK;
}

TranspositionTableKest::Entry TranspositionTableKest::unpackEntry(std::uint64_t word) {
    return Entry{static_cast<std::int32_t>(static_cast<std::uint32_t>(word)),
                 static_cast<std::int16_t>(static_cast<std::uint16_t>(word >> 32)),
                 static_cast<std::uint8_t>(word >> 48)};
}

// Always a new slot, also for a key already present: the newest store wins. Slots are
// counted atomically, so exactly HASH_SIZE stores succeed however the threads interleave. A
// new key claims its free bucket by exchanging the empty entry for CLAIMED, then writes its
// key and at last its entry; a store that finds a bucket claimed waits the few instructions
// until it is filled, since the key it will hold may be its own.
void TranspositionTableKest::storeEntry(std::int64_t key, int value, int depth, int flag) {
    if (full_.load(std::memory_order_acquire)) return;
    const std::uint64_t tableKey = getTableKey(key);
    std::uint32_t index = startBucket(tableKey);
    if (entryCount_.fetch_add(1, std::memory_order_relaxed) >= HASH_SIZE) {
        full_.store(true, std::memory_order_release);
        return;
    }
    const std::uint64_t packed = packEntry(value, depth, flag);
    // Buckets are never freed between clears and the index never holds more than HASH_SIZE
    // keys, so a free bucket always ends the walk.
    for (;; index = (index + 1) & (INDEX_SIZE - 1)) {
        Bucket& bucket = keyIndex_[index];
        std::uint64_t entry = bucket.entry.load(std::memory_order_acquire);
        if (entry == 0 &&
            bucket.entry.compare_exchange_strong(entry, CLAIMED, std::memory_order_acquire)) {
            bucket.key.store(tableKey, std::memory_order_relaxed);
            bucket.entry.store(packed, std::memory_order_release);
            return;
        }
        while (entry == CLAIMED) entry = bucket.entry.load(std::memory_order_acquire);
        if (bucket.key.load(std::memory_order_relaxed) == tableKey) {
            bucket.entry.store(packed, std::memory_order_release);
            return;
        }
    }
}

// The walk of storeEntry: a free bucket ends it (the key was not stored when the probe passed
// there), a claimed one is passed (it is being filled with a key new to the table), a used
// bucket's key never changes, and its entry is read in one atomic load.
std::optional<TranspositionTableKest::Entry> TranspositionTableKest::findEntry(
    std::int64_t key) const {
    const std::uint64_t tableKey = getTableKey(key);
    for (std::uint32_t index = startBucket(tableKey);; index = (index + 1) & (INDEX_SIZE - 1)) {
        const Bucket& bucket = keyIndex_[index];
        const std::uint64_t entry = bucket.entry.load(std::memory_order_acquire);
        if (entry == 0) return std::nullopt;
        if (entry == CLAIMED) continue;
        if (bucket.key.load(std::memory_order_relaxed) == tableKey) return unpackEntry(entry);
    }
}

// Slots used since the last clear (for tests and statistics). Stores refused by a full table
// are counted too, so the count is capped at the capacity.
int TranspositionTableKest::getEntryCount() const {
    return std::min(entryCount_.load(std::memory_order_relaxed), HASH_SIZE);
}

}  // namespace kestrion
