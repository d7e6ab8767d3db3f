#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrion {

// The search's memory of positions it has scored, keyed by the absolute value of the board's
// Zobrist key: each key's bucket holds its newest entry. Every store counts one slot, also a
// store for a key already held (it replaces that key's entry); after HASH_SIZE stores since
// the last clear the table is full and further stores are dropped until the next clear. No
// replacement by depth, no aging.
//
// Both search threads probe and store at once, at nearly every node, so the table takes no
// lock: every operation is still one indivisible step as seen by the other thread. A bucket
// is claimed by one atomic exchange, its key is written once, before its entry, and the entry
// (value, depth, bound) is one atomic word, so a probe always reads one whole entry as one
// store wrote it. All memory is allocated by the constructor: the key index is an
// open-addressing map with room for every slot, so neither probing nor storing ever
// allocates.
class TranspositionTableKest {
public:
    static constexpr int HASH_SIZE = 100000;

    // Bound of a stored value.
    static constexpr int VALUE_EXACT = 0;
    static constexpr int VALUE_LOWER = 1;  // the value raises alpha on a probe
    static constexpr int VALUE_UPPER = 2;  // the value lowers beta on a probe

    struct Entry {
        int value = 0;
        int depth = 0;
        int flag = VALUE_EXACT;
    };

    TranspositionTableKest();
    TranspositionTableKest(const TranspositionTableKest&) = delete;
    TranspositionTableKest& operator=(const TranspositionTableKest&) = delete;

    // Empties the table; the search driver calls it before every search, while no search
    // task runs (a clear is not indivisible).
    void clear();

    // Stores (value, depth, flag) for `key` in the next free slot, or sets the full flag
    // when there is none. Keys k and -k are the same key.
    void storeEntry(std::int64_t key, int value, int depth, int flag);

    // The newest entry stored for `key` since the last clear, if any.
    std::optional<Entry> findEntry(std::int64_t key) const;

    // Starts fetching the bucket of `key` into the cache, for a probe soon after; no effect on
    // what the table holds.
    void prefetch(std::int64_t key) const { startBucket(getTableKey(key)); }

    // Whether a store found no free slot since the last clear.
    bool isFull() const { return full_.load(std::memory_order_acquire); }

    // Slots used since the last clear.
    int getEntryCount() const;

    // The key the table files a board key under: its absolute value, also for the one key
    // whose absolute value does not fit a signed 64-bit number.
    static std::uint64_t getTableKey(std::int64_t key) {
        const auto bits = static_cast<std::uint64_t>(key);
        return key < 0 ? 0 - bits : bits;
    }

private:
    // 2^18 buckets: more than twice HASH_SIZE, so linear probing stays short.
    static constexpr int INDEX_BITS = 18;
    static constexpr std::uint32_t INDEX_SIZE = 1u << INDEX_BITS;

    // A key and its newest entry: 16 bytes, four to a cache line. `entry` is 0 while the
    // bucket is free; see packEntry.
    struct Bucket {
        std::atomic<std::uint64_t> key{0};
        std::atomic<std::uint64_t> entry{0};
    };

    // An entry as one word: value in the low 32 bits, then depth (16 bits), bound code
    // (8 bits) and a used mark, so that no entry packs to 0 (a free bucket) nor to the mark
    // of a claimed one.
    static std::uint64_t packEntry(int value, int depth, int flag);
    static Entry unpackEntry(std::uint64_t word);

    // The bucket where the walk for `key` starts, its line already being fetched. Inline: the
    // search asks for it at every probe, store and prefetch.
    std::uint32_t startBucket(std::uint64_t key) const {
        const auto index =
            static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - INDEX_BITS));
        __builtin_prefetch(&keyIndex_[index]);
        return index;
    }

    std::vector<Bucket> keyIndex_;
    // Each on a cache line of its own: every store counts, and every store reads the flag.
    alignas(64) std::atomic<int> entryCount_{0};
    alignas(64) std::atomic<bool> full_{false};
};

}  // namespace kestrion
