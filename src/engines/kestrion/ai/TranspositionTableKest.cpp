#include "engines/kestrion/ai/TranspositionTableKest.h"

#include <mutex>

namespace kestrion {

namespace {

constexpr std::uint64_t USED_MARK = std::uint64_t{1} << 56;

}  // namespace

TranspositionTableKest::TranspositionTableKest() : keyIndex_(INDEX_SIZE) {}

// Created on first use; shared by every search of the process.
TranspositionTableKest& TranspositionTableKest::getInstance() {
    static TranspositionTableKest table;
    return table;
}

// Forgets every key; the slots are simply reused from the first one.
void TranspositionTableKest::clear() {
    std::lock_guard<SpinLock> lock(mutex_);
    for (Bucket& bucket : keyIndex_) {
        bucket.key.store(0, std::memory_order_relaxed);
        bucket.entry.store(0, std::memory_order_relaxed);
    }
    entryCount_ = 0;
    full_.store(false, std::memory_order_release);
}

// Depths and bound codes are small numbers; the depth keeps its sign in its 16 bits.
std::uint64_t TranspositionTableKest::packEntry(int value, int depth, int flag) {
    return static_cast<std::uint32_t>(value) |
           (std::uint64_t{static_cast<std::uint16_t>(depth)} << 32) |
           (std::uint64_t{static_cast<std::uint8_t>(flag)} << 48) | USED_MARK;
}

TranspositionTableKest::Entry TranspositionTableKest::unpackEntry(std::uint64_t word) {
    return Entry{static_cast<std::int32_t>(static_cast<std::uint32_t>(word)),
                 static_cast<std::int16_t>(static_cast<std::uint16_t>(word >> 32)),
                 static_cast<std::uint8_t>(word >> 48)};
}

std::uint32_t TranspositionTableKest::startBucket(std::uint64_t key) const {
    const auto index =
        static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - INDEX_BITS));
    __builtin_prefetch(&keyIndex_[index]);
    return index;
}

// Always a new slot, also for a key already present: the newest store wins. A new key's
// bucket gets its key before its entry, so that a probe that sees the entry sees the key.
void TranspositionTableKest::storeEntry(std::int64_t key, int value, int depth, int flag) {
    const std::uint64_t tableKey = getTableKey(key);
    std::uint32_t index = startBucket(tableKey);
    std::lock_guard<SpinLock> lock(mutex_);
    if (full_.load(std::memory_order_relaxed)) return;
    if (entryCount_ >= HASH_SIZE) {
        full_.store(true, std::memory_order_release);
        return;
    }
    // Buckets are never freed between clears and the index never holds more than HASH_SIZE
    // keys, so a free bucket always ends the walk.
    while (keyIndex_[index].entry.load(std::memory_order_relaxed) != 0 &&
           keyIndex_[index].key.load(std::memory_order_relaxed) != tableKey) {
        index = (index + 1) & (INDEX_SIZE - 1);
    }
    Bucket& bucket = keyIndex_[index];
    bucket.key.store(tableKey, std::memory_order_relaxed);
    bucket.entry.store(packEntry(value, depth, flag), std::memory_order_release);
    ++entryCount_;
}

// The walk of storeEntry without the lock: a free bucket ends it (the key was not stored
// when the probe passed there), a used bucket's key never changes, and its entry is read in
// one atomic load.
std::optional<TranspositionTableKest::Entry> TranspositionTableKest::findEntry(
    std::int64_t key) const {
    const std::uint64_t tableKey = getTableKey(key);
    for (std::uint32_t index = startBucket(tableKey);; index = (index + 1) & (INDEX_SIZE - 1)) {
        const Bucket& bucket = keyIndex_[index];
        const std::uint64_t entry = bucket.entry.load(std::memory_order_acquire);
        if (entry == 0) return std::nullopt;
        if (bucket.key.load(std::memory_order_relaxed) == tableKey) return unpackEntry(entry);
    }
}

// Slots used since the last clear (for tests and statistics).
int TranspositionTableKest::getEntryCount() const {
    std::lock_guard<SpinLock> lock(mutex_);
    return entryCount_;
}

}  // namespace kestrion
