#include "engines/pro/ProTranspositionTable.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <new>

namespace kestrion {

ProTranspositionTable::ProTranspositionTable(std::size_t megabytes)
    : ProTranspositionTable(Kilobytes{std::max<std::size_t>(megabytes, 1) * 1024}) {}

ProTranspositionTable::ProTranspositionTable(Kilobytes size)
    : kilobytes_(std::max<std::size_t>(size.count, 1)) {
    // A power of two of buckets, the largest that fits the size.
    const std::size_t buckets =
        std::bit_floor(kilobytes_ * 1024 / (2 * WORDS_PER_SLOT * sizeof(std::uint64_t)));
    bucketMask_ = buckets - 1;
    // Every probe lands on a random bucket, so that with small pages nearly every probe also
    // misses the address cache: the table goes on huge pages where the system grants them.
    const std::size_t bytes = buckets * 2 * WORDS_PER_SLOT * sizeof(std::uint64_t);
    constexpr std::size_t HUGE_PAGE = 2 * 1024 * 1024;
    const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    // One huge page more than needed, so that the table can start on a huge page's boundary.
    const std::size_t mapped = rounded + HUGE_PAGE;
    void* mapping =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(mapping);
    auto* start = reinterpret_cast<std::uint64_t*>((address + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1));
#ifdef MADV_HUGEPAGE
    madvise(start, rounded, MADV_HUGEPAGE);
#endif
    // Fresh anonymous pages read as zero: the table starts empty.
    words_ = std::unique_ptr<std::uint64_t[], Release>(start, Release{mapping, mapped});
}

void ProTranspositionTable::Release::operator()(std::uint64_t*) const { munmap(mapping, bytes); }

// While no search runs, so plain writes are fine.
void ProTranspositionTable::clear() {
    std::fill_n(words_.get(), (bucketMask_ + 1) * 2 * WORDS_PER_SLOT, std::uint64_t{0});
    generation_ = 0;
}

int ProTranspositionTable::scoreToTable(int score, int ply) {
    if (score >= MATE_BOUND) return score + ply;
    if (score <= -MATE_BOUND) return score - ply;
    return score;
}

int ProTranspositionTable::scoreFromTable(int score, int ply) {
    if (score >= MATE_BOUND) return score - ply;
    if (score <= -MATE_BOUND) return score + ply;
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
    std::uint64_t* bucket = &words_[(key & bucketMask_) * 2 * WORDS_PER_SLOT];
    const std::uint64_t data =
        pack(scoreToTable(score, ply), depth < 0 ? 0 : depth, bound, move, generation_);
    const std::uint64_t oldData = load(bucket[1]);
    const bool samePosition = (load(bucket[0]) ^ oldData) == key;
    const ProTableEntry old = unpack(oldData);
    std::uint64_t* target = bucket + WORDS_PER_SLOT;
    if (samePosition || old.bound == ProBound::NONE || depth >= old.depth ||
        generationOf(oldData) != generation_) {
        target = bucket;
        // Keep a best move the new result does not know.
        if (samePosition && move == 0 && old.move != 0) {
            return store(key, score, depth, bound, old.move, ply);
        }
    }
    save(target[0], key ^ data);
    save(target[1], data);
}

std::optional<ProTableEntry> ProTranspositionTable::probe(std::uint64_t key, int ply) const {
    const std::uint64_t* bucket = &words_[(key & bucketMask_) * 2 * WORDS_PER_SLOT];
    for (std::size_t i = 0; i < 2 * WORDS_PER_SLOT; i += WORDS_PER_SLOT) {
        const std::uint64_t data = load(bucket[i + 1]);
        if ((load(bucket[i]) ^ data) != key || data == 0) {
            continue;
        }
        ProTableEntry entry = unpack(data);
        if (entry.bound == ProBound::NONE) continue;
        entry.score = scoreFromTable(entry.score, ply);
        return entry;
    }
    return std::nullopt;
}

int ProTranspositionTable::hashFull() const {
    const std::size_t slots = std::min<std::size_t>(1000, (bucketMask_ + 1) * 2);
    int used = 0;
    for (std::size_t i = 0; i < slots; ++i) {
        const std::uint64_t data = load(words_[i * WORDS_PER_SLOT + 1]);
        if (data != 0 && generationOf(data) == generation_) ++used;
    }
    return static_cast<int>(used * 1000 / slots);
}

}  // namespace kestrion
