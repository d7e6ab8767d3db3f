// The hot path's promises: generation, make/unmake and the legality test allocate nothing,
// and two workers can count on their own board copies while sharing the process-wide tables
// and one transposition table (run under ThreadSanitizer in the thread build).
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engines/kestrion/AllocationCounter.h"
#include "engines/kestrion/EngineTestSupport.h"
#include "engines/kestrion/ai/Evaluation.h"
#include "engines/kestrion/ai/TranspositionTableKest.h"
#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionPerft.h"

namespace kestrion {
namespace {

using test::engineFromFen;
using test::EnginePosition;
using KB = KestrionBoard;

constexpr const char* kKiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(KestrionHotPath, CountingAllocatesNothingPerNode) {
    EnginePosition position = engineFromFen(kKiwipete);
    KestrionPerft perft;  // allocates its per-ply lists once, here
    KestrionMoveList hits;
    const int evaluation = Evaluation::evaluatePosition(position.board, position.colour);
    const long before = test::allocationCount();
    EXPECT_EQ(perft.perft(position.board, position.colour, 3), 97862u);
    KB::generateHitMoveList(hits, position.board, position.colour);
    // Counting has made and unmade every move: the board evaluates as before.
    EXPECT_EQ(Evaluation::evaluatePosition(position.board, position.colour), evaluation);
    EXPECT_EQ(test::allocationCount(), before);
    // The counter does see allocations: the root's legal list is a vector.
    EXPECT_EQ(KB::generateLegalMovesList(position.board, position.colour).size(), 48u);
    EXPECT_GT(test::allocationCount(), before);
}

// What the search does with its two workers: each plays on its own copy of the root board
// with its own move lists, and both store into and probe the one shared table.
TEST(KestrionHotPath, TwoWorkersOnTheirOwnBoardCopies) {
    EnginePosition root = engineFromFen(kKiwipete);
    TranspositionTableKest table;
    std::vector<KestrionMove> rootMoves = KB::generateLegalMovesList(root.board, OWNER_WHITE);
    ASSERT_EQ(rootMoves.size(), 48u);
    std::vector<std::uint64_t> counts(rootMoves.size());
    const auto worker = [&](int first) {
        KestrionPerft perft;
        for (std::size_t i = first; i < rootMoves.size(); i += 2) {
            KestrionBoardArray board = root.board;  // read-only while workers run
            KestrionMove move = rootMoves[i];
            KB::makeMove(board, move, OWNER_WHITE);
            counts[i] = perft.perft(board, OWNER_BLACK, 2);
            table.storeEntry(board[KB::IDX_ZOBRIST_KEY], static_cast<int>(counts[i]), 2,
                             TranspositionTableKest::VALUE_EXACT);
            const auto entry = table.findEntry(board[KB::IDX_ZOBRIST_KEY]);
            if (!entry || entry->value != static_cast<int>(counts[i])) counts[i] = 0;
        }
    };
    std::thread even(worker, 0);
    std::thread odd(worker, 1);
    even.join();
    odd.join();
    std::uint64_t total = 0;
    for (std::uint64_t count : counts) total += count;
    EXPECT_EQ(total, 97862u);
    EXPECT_EQ(table.getEntryCount(), 48);
}

}  // namespace
}  // namespace kestrion
