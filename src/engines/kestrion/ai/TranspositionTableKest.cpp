#include "engines/kestrion/ai/TranspositionTableKest.h"

#include <algorithm>

namespace kestrion {

TranspositionTableKest::TranspositionTableKest() : keyIndex_(INDEX_SIZE) {}

// Created on first use; shared by every search of the process.
TranspositionTableKest& TranspositionTableKest::getInstance() {
    static TranspositionTableKest table;
    return table;
}

// Forgets every key; the slots are simply reused from the first one.
void TranspositionTableKest::clear() {
    std::lock_guard<SpinLock> lock(mutex_);
    std::fill(keyIndex_.begin(), keyIndex_.end(), Bucket{});
    entryCount_ = 0;
    full_.store(false, std::memory_order_release);
}

std::uint32_t TranspositionTableKest::startBucket(std::uint64_t key) const {
    const auto index =
        static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - INDEX_BITS));
    __builtin_prefetch(&keyIndex_[index]);
    return index;
}

// The bucket holding `key`, or the empty bucket where it would go, walking on from `index`.
// Buckets are never removed between clears and the index never holds more than HASH_SIZE
// keys, so a free bucket always ends the walk.
std::uint32_t TranspositionTableKest::findBucket(std::uint64_t key, std::uint32_t index) const {
    while (keyIndex_[index].used && keyIndex_[index].key != key) {
        index = (index + 1) & (INDEX_SIZE - 1);
    }
    return index;
}

// Always a new slot, also for a key already present: the newest store wins. Depths and bound
// codes are small numbers, so the bucket keeps them in narrow fields.
void TranspositionTableKest::storeEntry(std::int64_t key, int value, int depth, int flag) {
    const std::uint64_t tableKey = getTableKey(key);
    const std::uint32_t start = startBucket(tableKey);
    std::lock_guard<SpinLock> lock(mutex_);
    if (full_.load(std::memory_order_relaxed)) return;
    if (entryCount_ >= HASH_SIZE) {
        full_.store(true, std::memory_order_release);
        return;
    }
    Bucket& bucket = keyIndex_[findBucket(tableKey, start)];
    bucket.key = tableKey;
    bucket.value = value;
    bucket.depth = static_cast<std::int16_t>(depth);
    bucket.flag = static_cast<std::int8_t>(flag);
    bucket.used = true;
    ++entryCount_;
}

// The triple is copied out under the lock, so a concurrent store cannot tear it. A full
// table takes no more stores until the next clear (which happens between searches), so its
// probes read without the lock.
std::optional<TranspositionTableKest::Entry> TranspositionTableKest::findEntry(
    std::int64_t key) const {
    const std::uint64_t tableKey = getTableKey(key);
    const std::uint32_t start = startBucket(tableKey);
    if (full_.load(std::memory_order_acquire)) return lookup(tableKey, start);
    std::lock_guard<SpinLock> lock(mutex_);
    return lookup(tableKey, start);
}

std::optional<TranspositionTableKest::Entry> TranspositionTableKest::lookup(
    std::uint64_t tableKey, std::uint32_t start) const {
    const Bucket& bucket = keyIndex_[findBucket(tableKey, start)];
    if (!bucket.used) return std::nullopt;
    return Entry{bucket.value, bucket.depth, bucket.flag};
}

// Slots used since the last clear (for tests and statistics).
int TranspositionTableKest::getEntryCount() const {
    std::lock_guard<SpinLock> lock(mutex_);
    return entryCount_;
}

}  // namespace kestrion
