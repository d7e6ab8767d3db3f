// The second engine on two threads sharing its table, through the engine contract: results of
// iterations, a stop request answered with a searched move. Runs under ThreadSanitizer.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "engines/pro/ProEngineTestSupport.h"

namespace kestrion {
namespace {

using test::coordinates;
using test::proSearch;
using test::proSettings;

// Legal moves of a position as coordinate texts.
std::vector<std::string> legalMoves(const std::string& fen) {
    test::EnginePosition position = test::engineFromFen(fen);
    std::vector<std::string> texts;
    for (const KestrionMove& move :
         KestrionBoard::generateLegalMovesList(position.board, position.colour)) {
        texts.push_back(move.getCoordinateText());
    }
    return texts;
}

TEST(ProSearchThreadsTest, TwoThreadsFindTheMateAndReachTheDepth) {
    struct Case {
        const char* fen;
        int depth;
        const char* move;
    };
    const Case cases[] = {
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 6, "d5f6"},
        {"r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1", 6, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const EngineResult result = proSearch(c.fen, proSettings(c.depth, 2));
        const std::string move = coordinates(result.getSelectedMove());
        if (c.move != nullptr) {
            EXPECT_EQ(move, c.move);
        } else {
            EXPECT_EQ(result.getDepth(), c.depth);
        }
        const std::vector<std::string> legal = legalMoves(c.fen);
        EXPECT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << move;
        EXPECT_EQ(result.getCalculatedMoves().size(), legal.size());
    }
}

// Waits for the first iteration's result, then asks for the move: the engine answers with the
// move of an iteration it completed.
class FirstIterationListener : public EngineListener {
public:
    void computeNextMoveFinished(const EngineResult&) override {}
    void computeNextMoveDepthFinished(const EngineResult& result) override {
        std::lock_guard guard(lock);
        depths.push_back(result.getDepth());
        changed.notify_all();
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> depths;
};

TEST(ProSearchThreadsTest, StopRequestKeepsTheLastCompletedIteration) {
    const char* fen = "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1";
    auto engine = std::make_shared<ProEngine>();
    engine->setOpeningBook(nullptr);
    FirstIterationListener listener;
    engine->addEngineListener(&listener);
    engine->startEngine(test::requestOf(fen, proSettings(60, 2)));
    {
        std::unique_lock lock(listener.lock);
        listener.changed.wait(lock, [&] { return !listener.depths.empty(); });
    }
    engine->setRunning(false);
    engine->join();
    const EngineResult result = engine->getEngineResult().value();
    EXPECT_GE(result.getDepth(), 1);
    EXPECT_LT(result.getDepth(), 60);
    EXPECT_EQ(result.getDepth(), listener.depths.back());
    const std::vector<std::string> legal = legalMoves(fen);
    EXPECT_NE(std::find(legal.begin(), legal.end(), coordinates(result.getSelectedMove())),
              legal.end());
}

}  // namespace
}  // namespace kestrion
