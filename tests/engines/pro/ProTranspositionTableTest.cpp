// The table's mate-score conversion and its depth-preferred replacement.
#include <gtest/gtest.h>

#include "engines/pro/ProTranspositionTable.h"

namespace kestrion {
namespace {

TEST(ProTranspositionTableTest, MateScoresAreStoredFromTheNode) {
    struct Case {
        const char* name;
        int score;  // from the root, as the search found it at `ply`
        int ply;
        int stored;      // counted from the node
        int laterPly;    // the same position met at another ply
        int laterScore;  // as the search there must see it
    };
    const Case cases[] = {
        {"mate given nine plies from the root", MATE_SCORE - 9, 4, MATE_SCORE - 5, 2,
         MATE_SCORE - 7},
        {"mate suffered", -(MATE_SCORE - 9), 4, -(MATE_SCORE - 5), 6, -(MATE_SCORE - 11)},
        {"ordinary score", 150, 7, 150, 3, 150},
        {"ordinary loss", -150, 7, -150, 1, -150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProTranspositionTable::scoreToTable(c.score, c.ply), c.stored);
        EXPECT_EQ(ProTranspositionTable::scoreFromTable(c.stored, c.laterPly), c.laterScore);
        ProTranspositionTable table(1);
        table.store(12345, c.score, 5, ProBound::EXACT, 77, c.ply);
        const auto entry = table.probe(12345, c.laterPly);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->score, c.laterScore);
        EXPECT_EQ(entry->depth, 5);
        EXPECT_EQ(entry->move, 77);
    }
}

// Three positions of one bucket: the deep result stays, the two shallow ones take turns in
// the other slot.
TEST(ProTranspositionTableTest, DeepResultsStayWhileShallowOnesReplaceEachOther) {
    ProTranspositionTable table(1);
    const std::uint64_t deep = 5;
    const std::uint64_t shallow = 5 + (std::uint64_t{1} << 40);
    const std::uint64_t later = 5 + (std::uint64_t{2} << 40);
    table.store(deep, 10, 8, ProBound::LOWER, 1, 0);
    table.store(shallow, 20, 3, ProBound::UPPER, 2, 0);
    EXPECT_TRUE(table.probe(deep, 0).has_value());
    EXPECT_TRUE(table.probe(shallow, 0).has_value());
    table.store(later, 30, 2, ProBound::EXACT, 3, 0);
    EXPECT_TRUE(table.probe(deep, 0).has_value());
    EXPECT_FALSE(table.probe(shallow, 0).has_value());
    ASSERT_TRUE(table.probe(later, 0).has_value());
    EXPECT_EQ(table.probe(later, 0)->score, 30);
    // A new search may replace the deep result of the one before.
    table.newSearch();
    table.store(shallow, 40, 1, ProBound::EXACT, 4, 0);
    EXPECT_FALSE(table.probe(deep, 0).has_value());
    EXPECT_EQ(table.probe(shallow, 0)->score, 40);
    table.clear();
    EXPECT_FALSE(table.probe(shallow, 0).has_value());
}

// A bucket is chosen by the low bits of the key, as many as the size has buckets of 32 bytes:
// three keys that share them crowd the shallow one out, while in a table twice the size the
// third key goes to a bucket of its own.
TEST(ProTranspositionTableTest, SizesBelowAMegabyteHaveTheirOwnNumberOfBuckets) {
    struct Case {
        std::size_t kilobytes;
        bool sharedBucket;  // keys 2^14 apart: 16384 buckets make 512 KB
    };
    for (const Case c : {Case{512, true}, Case{1024, false}, Case{2048, false}}) {
        SCOPED_TRACE(c.kilobytes);
        ProTranspositionTable table(ProTranspositionTable::Kilobytes{c.kilobytes});
        EXPECT_EQ(table.getMegabytes(), c.kilobytes / 1024);
        const std::uint64_t deep = 9;
        const std::uint64_t shallow = deep + (std::uint64_t{1} << 14);
        const std::uint64_t later = deep + (std::uint64_t{1} << 15);
        table.store(deep, 10, 8, ProBound::LOWER, 1, 0);
        table.store(shallow, 20, 3, ProBound::UPPER, 2, 0);
        table.store(later, 30, 2, ProBound::EXACT, 3, 0);
        EXPECT_TRUE(table.probe(deep, 0).has_value());
        EXPECT_EQ(table.probe(shallow, 0).has_value(), !c.sharedBucket);
        EXPECT_TRUE(table.probe(later, 0).has_value());
    }
}

}  // namespace
}  // namespace kestrion
