// The transposition table: append-only slots, newest store wins, full flag, shared use.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "engines/kestrion/ai/TranspositionTableKest.h"

namespace kestrion {
namespace {

using TT = TranspositionTableKest;

TEST(TranspositionTable, StoresAndFinds) {
    TT table;
    EXPECT_FALSE(table.findEntry(42).has_value());
    EXPECT_FALSE(table.findEntry(0).has_value());
    table.storeEntry(42, -17, 3, TT::VALUE_UPPER);
    const auto entry = table.findEntry(42);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value, -17);
    EXPECT_EQ(entry->depth, 3);
    EXPECT_EQ(entry->flag, TT::VALUE_UPPER);
    EXPECT_FALSE(table.findEntry(43).has_value());
    // Key 0 is a key like any other.
    table.storeEntry(0, 5, 1, TT::VALUE_EXACT);
    ASSERT_TRUE(table.findEntry(0).has_value());
    EXPECT_EQ(table.findEntry(0)->value, 5);
}

TEST(TranspositionTable, NewestStoreWinsAndTakesANewSlot) {
    TT table;
    table.storeEntry(7, 100, 5, TT::VALUE_EXACT);
    table.storeEntry(7, 200, 1, TT::VALUE_LOWER);
    EXPECT_EQ(table.getEntryCount(), 2);
    const auto entry = table.findEntry(7);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value, 200);
    EXPECT_EQ(entry->depth, 1);
    EXPECT_EQ(entry->flag, TT::VALUE_LOWER);
}

TEST(TranspositionTable, KeyAndItsNegationAreOneEntry) {
    TT table;
    const std::int64_t key = 0x1234567890ABCDEFll;
    table.storeEntry(-key, 9, 2, TT::VALUE_EXACT);
    ASSERT_TRUE(table.findEntry(key).has_value());
    EXPECT_EQ(table.findEntry(key)->value, 9);
    // The most negative key has no positive counterpart in 64 bits; it still works.
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    table.storeEntry(lowest, 11, 2, TT::VALUE_EXACT);
    ASSERT_TRUE(table.findEntry(lowest).has_value());
    EXPECT_EQ(table.findEntry(lowest)->value, 11);
    EXPECT_EQ(TT::getTableKey(lowest), std::uint64_t{1} << 63);
    EXPECT_EQ(TT::getTableKey(-5), 5u);
}

TEST(TranspositionTable, FullTableDropsStoresUntilCleared) {
    TT table;
    for (int i = 0; i < TT::HASH_SIZE; ++i) table.storeEntry(i * 7919ll + 1, i, 0, TT::VALUE_EXACT);
    EXPECT_FALSE(table.isFull());
    EXPECT_EQ(table.getEntryCount(), TT::HASH_SIZE);
    table.storeEntry(-1, 1, 0, TT::VALUE_EXACT);  // key 1 again: a store like any other
    EXPECT_TRUE(table.isFull());
    EXPECT_EQ(table.findEntry(1)->value, 0);
    table.storeEntry(123456789, 1, 0, TT::VALUE_EXACT);
    EXPECT_FALSE(table.findEntry(123456789).has_value());
    for (int i = 0; i < TT::HASH_SIZE; i += 997) {
        ASSERT_TRUE(table.findEntry(i * 7919ll + 1).has_value()) << i;
        EXPECT_EQ(table.findEntry(i * 7919ll + 1)->value, i);
    }

    table.clear();
    EXPECT_FALSE(table.isFull());
    EXPECT_EQ(table.getEntryCount(), 0);
    EXPECT_FALSE(table.findEntry(1).has_value());
    table.storeEntry(123456789, 4, 0, TT::VALUE_EXACT);
    ASSERT_TRUE(table.findEntry(123456789).has_value());
    EXPECT_EQ(table.findEntry(123456789)->value, 4);
}

// Two threads probe and store at once, as the two search workers do; each must find what it
// stored itself, and the slot count must add up. Run under ThreadSanitizer in the thread build.
TEST(TranspositionTable, TwoThreadsShareOneTable) {
    TT table;
    constexpr int kPerThread = 20000;
    const auto worker = [&table](std::int64_t base, bool* ok) {
        for (int i = 0; i < kPerThread; ++i) {
            const std::int64_t key = base + i;
            table.storeEntry(key, i, i % 7, TT::VALUE_LOWER);
            const auto entry = table.findEntry(key);
            if (!entry || entry->value != i || entry->depth != i % 7) *ok = false;
            if (table.isFull()) *ok = false;
        }
    };
    bool firstOk = true;
    bool secondOk = true;
    std::thread first(worker, 1'000'000, &firstOk);
    std::thread second(worker, -2'000'000, &secondOk);
    first.join();
    second.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    EXPECT_EQ(table.getEntryCount(), 2 * kPerThread);
    table.clear();
    EXPECT_EQ(table.getEntryCount(), 0);
}

// Both threads store and probe the same few keys: whatever a probe finds must be one whole
// entry as some thread stored it, never the value of one store with the depth or bound of
// another.
TEST(TranspositionTable, EntriesOfOneKeyAreNeverTorn) {
    TT table;
    constexpr int kStores = 20000;
    const auto worker = [&table](int offset, bool* ok) {
        for (int i = 0; i < kStores; ++i) {
            const int value = offset + i;
            table.storeEntry(i % 64, value, value % 11, value % 3);
            const auto entry = table.findEntry((i + 32) % 64);
            if (entry && (entry->depth != entry->value % 11 || entry->flag != entry->value % 3)) {
                *ok = false;
            }
        }
    };
    bool firstOk = true;
    bool secondOk = true;
    std::thread first(worker, 0, &firstOk);
    std::thread second(worker, 1'000'000, &secondOk);
    first.join();
    second.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    EXPECT_EQ(table.getEntryCount(), 2 * kStores);
}

}  // namespace
}  // namespace kestrion
