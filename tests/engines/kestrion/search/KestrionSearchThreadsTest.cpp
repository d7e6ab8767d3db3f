// The search driver and its alpha-beta tasks, through the engine contract: iterations and
// their results, mates, stop requests, ties, the opening book and the search's allocations.
// Two workers share the transposition table and the engine's counters, so the file also runs
// under ThreadSanitizer:
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/player/PlayerEngine.h"
#include "engines/SearchRequest.h"
#include "engines/book/OpeningBook.h"
#include "engines/kestrion/AllocationCounter.h"
#include "engines/kestrion/EngineTestSupport.h"
#include "engines/kestrion/KestrionEngine.h"
#include "engines/list/BuiltInEngines.h"
#include "model/game/Game.h"
#include "model/move/Score.h"

namespace kestrion {
namespace {

class RecordingListener : public EngineListener {
public:
    void computeNextMoveFinished(const EngineResult& result) override { finals.push_back(result); }
    void computeNextMoveDepthFinished(const EngineResult& result) override {
        depths.push_back(result.getDepth());
        intermediate.push_back(result);
    }
    std::vector<EngineResult> finals;
    std::vector<EngineResult> intermediate;
    std::vector<int> depths;
};

struct SearchRun {
    EngineResult result;
    std::vector<int> depths;
    std::vector<EngineResult> intermediate;
};

std::shared_ptr<EngineSettings> fixedDepth(int depth) {
    auto settings = std::make_shared<EngineSettings>();
    settings->setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
    settings->setInt(EngineSettings::FIXED_DEPTH, depth);
    return settings;
}

// One engine move as the game controller runs it: own thread, listener, join.
SearchRun search(const std::string& fen, std::shared_ptr<EngineSettings> settings,
                 OpeningBook* book = nullptr, std::vector<std::string> moves = {},
                 bool stopFirst = false) {
    auto engine = std::make_shared<KestrionEngine>();
    engine->setOpeningBook(book);
    SearchRequest request;
    request.startFen = fen;
    request.moves = std::move(moves);
    request.settings = std::move(settings);
    RecordingListener listener;
    engine->addEngineListener(&listener);
    engine->startEngine(std::move(request));
    if (stopFirst) engine->setRunning(false);
    engine->join();
    EXPECT_EQ(listener.finals.size(), 1u);
    return SearchRun{*engine->getEngineResult(), listener.depths, listener.intermediate};
}

using test::coordinates;

using test::MIDDLEGAME;

TEST(KestrionSearchThreads, MateInOneStopsAfterTheSecondIteration) {
    const SearchRun run = search("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", fixedDepth(6));
    EXPECT_EQ(run.depths, (std::vector<int>{1, 2}));
    EXPECT_EQ(run.result.getDepth(), 2);
    EXPECT_EQ(coordinates(run.result.getSelectedMove()), "a1a8");
    EXPECT_EQ(run.result.getSelectedMove().getScore(), MATE_SCORE - 1);
    EXPECT_EQ(run.result.getSelectedMove().getScoreDepth(), 2);
    EXPECT_FALSE(run.result.isOpeningMove());
    // The listed moves are best first, each scored at the last iteration.
    EXPECT_EQ(coordinates(run.result.getCalculatedMoves().front()), "a1a8");
    // A move that does not mate scores below it at depth 1 already (no mate seen at a leaf).
    EXPECT_LT(run.intermediate.front().getCalculatedMoves().front().getScore(), MATE_BOUND);
}

TEST(KestrionSearchThreads, FixedDepthReportsEveryIteration) {
    const SearchRun run = search("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", fixedDepth(6));
    EXPECT_EQ(run.depths, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(run.result.getDepth(), 6);
    EXPECT_GT(run.result.getNodes(), 0);
    EXPECT_GT(run.result.getPositionsEvaluated(), 0);
    EXPECT_GT(run.result.getAbCutOffs(), 0);
    // Every legal move is listed, sorted by score.
    const auto& moves = run.result.getCalculatedMoves();
    ASSERT_EQ(moves.size(), 14u);
    for (size_t i = 1; i < moves.size(); ++i) {
        EXPECT_GE(moves[i - 1].getScore(), moves[i].getScore());
    }
}

TEST(KestrionSearchThreads, AllowedMateInOneIsSeenFromTheThirdIteration) {
    // Kh8 allows Ra8#; the pawn moves give the king air.
    const SearchRun run = search("6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", fixedDepth(3));
    ASSERT_EQ(run.result.getDepth(), 3);
    int mated = 0;
    for (const MoveInput& move : run.result.getCalculatedMoves()) {
        if (move.getScore() == -(MATE_SCORE - 2)) ++mated;
    }
    EXPECT_GT(mated, 0);
    EXPECT_GT(run.result.getSelectedMove().getScore(), -MATE_BOUND);
}

// However short the time, the move played is a searched one: a stop request made before the
// search, or a timer that has run out before it begins, takes effect after the first
// iteration.
TEST(KestrionSearchThreads, StopBeforeTheSearchStillCompletesTheFirstIteration) {
    auto noTime = std::make_shared<EngineSettings>();
    noTime->setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVE);
    noTime->setInt(EngineSettings::FIXED_TIME_PER_MOVE, 0);
    const SearchRun stopped = search(MIDDLEGAME, fixedDepth(6), nullptr, {}, true);
    const SearchRun timedOut = search(MIDDLEGAME, noTime);
    const SearchRun depthOne = search(MIDDLEGAME, fixedDepth(1));
    for (const SearchRun* run : {&stopped, &timedOut}) {
        EXPECT_EQ(run->depths, std::vector<int>{1});
        EXPECT_EQ(run->result.getDepth(), 1);
        EXPECT_GT(run->result.getNodes(), 0);
        EXPECT_EQ(run->result.getSelectedMove().getScoreDepth(), 1);
        EXPECT_EQ(run->result.getSelectedMove().getScore(),
                  depthOne.result.getSelectedMove().getScore());
    }
}

TEST(KestrionSearchThreads, EqualBestScoresGiveTheFirstMove) {
    // Both Black moves (h6, h5) allow Qb7# or Qc8#: equal scores, every time the first one.
    const std::string fen = "k7/2Q4p/1K6/8/8/8/8/8 b - - 0 1";
    std::string first;
    for (int i = 0; i < 8; ++i) {
        const SearchRun run = search(fen, fixedDepth(5));
        EXPECT_EQ(run.result.getDepth(), 3);  // every move loses to a mate: stop
        EXPECT_EQ(run.result.getSelectedMove().getScore(), -(MATE_SCORE - 2));
        if (first.empty()) first = coordinates(run.result.getSelectedMove());
        EXPECT_EQ(coordinates(run.result.getSelectedMove()), first);
    }
    EXPECT_EQ(first, "h7h6");
}

TEST(KestrionSearchThreads, SingleLegalMoveIsStillSearched) {
    // The rook on the b-file leaves the black king a7 only.
    const SearchRun run = search("k7/8/8/8/8/8/8/KR6 b - - 0 1", fixedDepth(2));
    ASSERT_EQ(run.result.getCalculatedMoves().size(), 1u);
    EXPECT_EQ(run.depths, (std::vector<int>{1, 2}));
}

// Follows the completed iterations of a running search.
class DepthListener : public EngineListener {
public:
    void computeNextMoveFinished(const EngineResult&) override {}
    void computeNextMoveDepthFinished(const EngineResult& result) override {
        std::lock_guard guard(lock_);
        deepest_ = result.getDepth();
        changed_.notify_all();
    }
    int deepest() {
        std::lock_guard guard(lock_);
        return deepest_;
    }
    void waitFor(int depth) {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return deepest_ >= depth; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int deepest_ = 0;
};

// A search of the middlegame towards depth 30, which only a stop request ends in a test's
// time, followed by `listener`.
std::shared_ptr<KestrionEngine> startDeepSearch(DepthListener& listener) {
    auto engine = std::make_shared<KestrionEngine>();
    engine->setOpeningBook(nullptr);
    engine->addEngineListener(&listener);
    SearchRequest request;
    request.startFen = MIDDLEGAME;
    request.settings = fixedDepth(30);
    engine->startEngine(std::move(request));
    return engine;
}

// Move now: a stop request from another thread while the workers search. Iteration 1 has
// completed by then, so the running tasks abort and the best move so far comes back.
TEST(KestrionSearchThreads, StopRequestDuringTheSearchGivesTheBestMoveSoFar) {
    DepthListener listener;
    const std::shared_ptr<KestrionEngine> engine = startDeepSearch(listener);
    listener.waitFor(2);
    engine->setRunning(false);
    engine->join();
    const EngineResult result = *engine->getEngineResult();
    EXPECT_GE(result.getDepth(), 2);
    EXPECT_LT(result.getDepth(), 30);
    EXPECT_EQ(result.getCalculatedMoves().size(), 51u);
    EXPECT_EQ(coordinates(result.getSelectedMove()).size(), 4u);
}

// The threads of this process, as the system lists them.
int processThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// While it searches, the engine adds its own thread and the two workers of the iteration under
// way, never more: each iteration's pool is shut down before the next one starts.
TEST(KestrionSearchThreads, SearchesWithTwoWorkerThreads) {
    // A first search lets the runtime start any helper thread of its own (the thread
    // sanitizer starts one with the first thread of the program).
    search(MIDDLEGAME, fixedDepth(1));
    const int before = processThreadCount();
    DepthListener listener;
    const std::shared_ptr<KestrionEngine> engine = startDeepSearch(listener);
    int most = 0;
    while (listener.deepest() < 5) {
        most = std::max(most, processThreadCount() - before);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine->setRunning(false);
    engine->join();
    EXPECT_EQ(most, 3);
}

// The book: hit with an opening result and no iteration, miss with a normal search.
TEST(KestrionSearchThreads, BookHitGivesAnOpeningResultWithoutSearching) {
    OpeningBook book({"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6"});
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const SearchRun first = search(start, fixedDepth(4), &book);
    EXPECT_TRUE(first.result.isOpeningMove());
    EXPECT_TRUE(first.depths.empty());
    EXPECT_EQ(first.result.getDepth(), 0);
    EXPECT_EQ(first.result.getNodes(), 0);
    EXPECT_EQ(coordinates(first.result.getSelectedMove()), "e2e4");
    EXPECT_EQ(first.result.getOpeningLine(), "1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6");
    EXPECT_EQ(first.result.getCalculatedMoves().size(), 20u);

    std::vector<std::string> moves = {"e2e4", "e7e5", "g1f3"};
    const SearchRun black = search(start, fixedDepth(4), &book, moves);
    EXPECT_TRUE(black.result.isOpeningMove());
    EXPECT_EQ(coordinates(black.result.getSelectedMove()), "b8c6");
    moves.push_back("b8c6");
    const SearchRun white = search(start, fixedDepth(4), &book, moves);
    EXPECT_EQ(coordinates(white.result.getSelectedMove()), "f1c4");

    // Out of the book: searched.
    moves.push_back("f1c4");
    moves.push_back("g8f6");
    const SearchRun left = search(start, fixedDepth(2), &book, moves);
    EXPECT_FALSE(left.result.isOpeningMove());
    EXPECT_EQ(left.depths, (std::vector<int>{1, 2}));
}

TEST(KestrionSearchThreads, BookSwitchedOffInTheSettingsIsNotConsulted) {
    OpeningBook book({"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6"});
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    std::shared_ptr<EngineSettings> noBook = fixedDepth(1);
    noBook->setBoolean(EngineSettings::OPENING_BOOK, false);
    const SearchRun run = search(start, noBook, &book);
    EXPECT_FALSE(run.result.isOpeningMove());
    EXPECT_EQ(run.depths, (std::vector<int>{1}));
}

TEST(KestrionSearchThreads, BookMovesOnlyForGamesFromTheStartPosition) {
    // A set-up position has an empty move text too; e2e4 is legal here but is no book move.
    OpeningBook book({"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6"});
    const SearchRun run = search("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", fixedDepth(2), &book);
    EXPECT_FALSE(run.result.isOpeningMove());
    EXPECT_EQ(run.depths, (std::vector<int>{1, 2}));
}

TEST(KestrionSearchThreads, BookLineWithAnIllegalNextMoveFallsBackToSearch) {
    OpeningBook book({"1.e4 e5 2.Nf7 Nc6 3.O-O"});
    const SearchRun run = search(SearchRequest::START_FEN, fixedDepth(1), &book, {"e2e4", "e7e5"});
    EXPECT_FALSE(run.result.isOpeningMove());
    EXPECT_EQ(run.result.getDepth(), 1);
}

TEST(KestrionSearchThreads, SearchDoesNotAllocatePerNode) {
    const auto allocationsOf = [](int depth) {
        const long before = test::allocationCount();
        const SearchRun run = search(MIDDLEGAME, fixedDepth(depth));
        return std::pair<long, std::int64_t>(test::allocationCount() - before,
                                             run.result.getNodes());
    };
    const auto [smallAllocations, smallNodes] = allocationsOf(2);
    const auto [largeAllocations, largeNodes] = allocationsOf(4);
    ASSERT_GT(largeNodes, smallNodes * 20);
    // Two more iterations cost their tasks and results, a few hundred allocations, not one
    // per node.
    EXPECT_LT(largeAllocations - smallAllocations, 2000) << largeNodes << " nodes";
}

TEST(KestrionSearchThreads, RegisteredUnderItsQualifiedName) {
    const EngineClass engineClass =
        PlayerTools::findEngineClass("tarnwell.kestrion.engines.kestrion.KestrionEngine");
    ASSERT_TRUE(engineClass);
    EXPECT_EQ(engineClass()->getEngineName(), "Kestrion Engine 0.5");
}

}  // namespace
}  // namespace kestrion
