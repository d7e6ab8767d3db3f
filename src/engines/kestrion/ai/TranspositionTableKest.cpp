#include "engines/kestrion/ai/TranspositionTableKest.h"

#include <algorithm>

namespace kestrion {

TranspositionTableKest::TranspositionTableKest() : keyIndex_(INDEX_SIZE), entries_(HASH_SIZE) {}

// Created on first use; shared by every search of the process.
TranspositionTableKest& TranspositionTableKest::getInstance() {
    static TranspositionTableKest table;
    return table;
}

// Forgets every key; the slots are simply reused from the first one.
void TranspositionTableKest::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fill(keyIndex_.begin(), keyIndex_.end(), Bucket{});
    entryCount_ = 0;
    full_.store(false, std::memory_order_release);
}

// The bucket holding `key`, or the empty bucket where it would go. Buckets are never removed
// between clears and the index never holds more than HASH_SIZE keys, so a free bucket always
// ends the walk.
std::uint32_t TranspositionTableKest::findBucket(std::uint64_t key) const {
    std::uint32_t index =
        static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - INDEX_BITS));
    while (keyIndex_[index].slot != NO_SLOT && keyIndex_[index].key != key) {
        index = (index + 1) & (INDEX_SIZE - 1);
    }
    return index;
}

// Always a new slot, also for a key already present: the newest store wins.
void TranspositionTableKest::storeEntry(std::int64_t key, int value, int depth, int flag) {
    const std::uint64_t tableKey = getTableKey(key);
    std::lock_guard<std::mutex> lock(mutex_);
    if (full_.load(std::memory_order_relaxed)) return;
    if (entryCount_ >= HASH_SIZE) {
        full_.store(true, std::memory_order_release);
        return;
    }
    Bucket& bucket = keyIndex_[findBucket(tableKey)];
    bucket.key = tableKey;
    bucket.slot = entryCount_;
    entries_[entryCount_] = Entry{value, depth, flag};
    ++entryCount_;
}

// The triple is copied out under the lock, so a concurrent store cannot tear it. A full
// table takes no more stores until the next clear (which happens between searches), so its
// probes read without the lock: both search threads would otherwise queue on it at every
// node for most of a search.
std::optional<TranspositionTableKest::Entry> TranspositionTableKest::findEntry(
    std::int64_t key) const {
    const std::uint64_t tableKey = getTableKey(key);
    if (full_.load(std::memory_order_acquire)) return lookup(tableKey);
    std::lock_guard<std::mutex> lock(mutex_);
    return lookup(tableKey);
}

std::optional<TranspositionTableKest::Entry> TranspositionTableKest::lookup(
    std::uint64_t tableKey) const {
    const Bucket& bucket = keyIndex_[findBucket(tableKey)];
    if (bucket.slot == NO_SLOT) return std::nullopt;
    return entries_[bucket.slot];
}

// Slots used since the last clear (for tests and statistics).
int TranspositionTableKest::getEntryCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entryCount_;
}

}  // namespace kestrion
