#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "model/move/Score.h"

namespace kestrion {

// Deeper than any search goes: the plies of the per-ply buffers.
constexpr int PRO_MAX_PLY = 96;

// Bound of a stored score.
enum class ProBound : std::uint8_t { NONE = 0, EXACT = 1, LOWER = 2, UPPER = 3 };

// What the table remembers of a position.
struct ProTableEntry {
    int score = 0;
    int depth = 0;
    ProBound bound = ProBound::NONE;
    std::uint16_t move = 0;  // a pro::Move, 0 for none
};

// The shared transposition table of the search threads: buckets of two entries, the first kept
// for the deepest search of a bucket (a shallower result may replace it only once it is from an
// older search or for the same position), the second always replaced. Every entry is two
// 64-bit atomics, the key folded with the data, so that threads write and read without a lock:
// a torn write fails the key check and reads as a miss, never as another position's data.
class ProTranspositionTable {
public:
    explicit ProTranspositionTable(std::size_t megabytes);
    // A size below a megabyte, for a table meant to stay in the processor's caches.
    struct Kilobytes {
        std::size_t count;
    };
    explicit ProTranspositionTable(Kilobytes size);

    // Forgets every entry.
    void clear();
    // A new search: its entries count as younger than the ones before.
    void newSearch() { generation_ = (generation_ + 1) & 63; }
    std::size_t getMegabytes() const { return kilobytes_ / 1024; }

    // Score from the searched node's point of view, at `ply` from the root.
    void store(std::uint64_t key, int score, int depth, ProBound bound, std::uint16_t move,
               int ply);
    std::optional<ProTableEntry> probe(std::uint64_t key, int ply) const;
    // Asks the processor to fetch the bucket of `key` while the caller does other work.
    void prefetch(std::uint64_t key) const {
        __builtin_prefetch(&words_[(key & bucketMask_) * 2 * WORDS_PER_SLOT]);
    }
    // Thousandths of a sample of the slots that hold an entry of the current search.
    int hashFull() const;

    // Mate scores count plies from the root, but a stored position may be met at another ply:
    // the table keeps them counted from the node itself, and converts back on the way out.
    static int scoreToTable(int score, int ply);
    static int scoreFromTable(int score, int ply);

private:
    // A slot is two words, the key folded with the data and the data, read and written as
    // atomics in place (so that clearing is one fill of plain memory).
    static constexpr std::size_t WORDS_PER_SLOT = 2;
    static std::uint64_t load(const std::uint64_t& word) {
        return std::atomic_ref<const std::uint64_t>(word).load(std::memory_order_relaxed);
    }
    static void save(std::uint64_t& word, std::uint64_t value) {
        std::atomic_ref<std::uint64_t>(word).store(value, std::memory_order_relaxed);
    }
    static std::uint64_t pack(int score, int depth, ProBound bound, std::uint16_t move,
                              int generation);
    static ProTableEntry unpack(std::uint64_t data);
    static int generationOf(std::uint64_t data) { return static_cast<int>((data >> 42) & 63); }

    std::size_t kilobytes_;
    std::size_t bucketMask_ = 0;
    struct Release {
        void* mapping;
        std::size_t bytes;
        void operator()(std::uint64_t* words) const;
    };
    std::unique_ptr<std::uint64_t[], Release> words_;  // two slots per bucket
    int generation_ = 0;
};

}  // namespace kestrion
