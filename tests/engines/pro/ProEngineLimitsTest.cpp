// Kestrion Pro through the engine contract: whole principal variations that play out on the
// game model, several lines, the limits of one search (root moves, nodes, mate), pondering
// until the move is played, and the levels of a limited strength.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engines/pro/ProEngineTestSupport.h"
#include "model/game/Game.h"

namespace kestrion {
namespace {

using test::coordinates;
using test::proSettings;

const char* const MIDDLEGAME = "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1";

EngineResult search(const std::string& fen, std::shared_ptr<EngineSettings> settings,
                    SearchLimits limits = {}) {
    auto engine = std::make_shared<ProEngine>();
    engine->setOpeningBook(nullptr);
    engine->startEngine(test::requestOf(fen, std::move(settings), {}, std::move(limits)));
    engine->join();
    return engine->getEngineResult().value();
}

// Plays the line on the model from the FEN; a move the model refuses fails the test.
void expectLegalLine(const std::string& fen, const MoveInput& first) {
    Game game{std::string(fen)};
    std::string played;
    for (const auto& move : first.getScoreTree()) {
        ASSERT_TRUE(move);
        played += coordinates(*move) + " ";
        ASSERT_NO_THROW(game.enterMove(*move)) << fen << " line " << played;
    }
}

TEST(ProEngineLimitsTest, SeveralLinesEachWithAWholeLegalVariation) {
    auto settings = proSettings(8, 1);
    settings->setInt(EngineSettings::MULTI_PV, 3);
    for (const char* fen : {MIDDLEGAME, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        const EngineResult result = search(fen, settings);
        ASSERT_EQ(result.getLineCount(), 3);
        const std::vector<MoveInput>& lines = result.getCalculatedMoves();
        std::set<std::string> firstMoves;
        for (int i = 0; i < 3; ++i) {
            firstMoves.insert(coordinates(lines[i]));
            EXPECT_EQ(coordinates(*lines[i].getScoreTree().front()), coordinates(lines[i]));
            if (i > 0) {
                EXPECT_LE(lines[i].getScore(), lines[i - 1].getScore());
            }
            expectLegalLine(fen, lines[i]);
        }
        EXPECT_EQ(firstMoves.size(), 3u);
        // The best line goes beyond its first move at this depth.
        EXPECT_GE(lines[0].getScoreTree().size(), 4u);
        EXPECT_EQ(coordinates(result.getSelectedMove()), coordinates(lines[0]));
    }
}

TEST(ProEngineLimitsTest, LimitsOfOneSearch) {
    {
        SCOPED_TRACE("root moves");
        SearchLimits limits;
        limits.searchMoves = {"a2a3", "h2h3"};
        const EngineResult result = search(MIDDLEGAME, proSettings(5, 1), limits);
        EXPECT_EQ(result.getCalculatedMoves().size(), 2u);
        EXPECT_TRUE(coordinates(result.getSelectedMove()) == "a2a3" ||
                    coordinates(result.getSelectedMove()) == "h2h3");
    }
    {
        SCOPED_TRACE("nodes: a few thousand past the limit at most, and a move");
        SearchLimits limits;
        limits.nodes = 20000;
        const EngineResult result = search(MIDDLEGAME, proSettings(40, 1), limits);
        EXPECT_LT(result.getNodes(), 20000 + 5000);
        EXPECT_GE(result.getDepth(), 1);
    }
    {
        SCOPED_TRACE("mate in two ends the search once found");
        SearchLimits limits;
        limits.mateMoves = 2;
        const EngineResult result =
            search("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
                   proSettings(40, 1), limits);
        EXPECT_EQ(coordinates(result.getSelectedMove()), "d5f6");
        EXPECT_EQ(result.getSelectedMove().getScore(), MATE_SCORE - 3);
        EXPECT_LT(result.getDepth(), 40);
    }
}

// Waits for iterations of a search, then lets the test go on.
class IterationWaiter : public EngineListener {
public:
    void computeNextMoveFinished(const EngineResult&) override {}
    void computeNextMoveDepthFinished(const EngineResult& result) override {
        std::lock_guard<std::mutex> guard(mutex_);
        depth_ = result.getDepth();
        changed_.notify_all();
    }
    void waitForDepth(int depth) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return depth_ >= depth; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int depth_ = 0;
};

// A move with no time at all would end after the first iteration; pondering, the search goes
// on until the move is played, and then ends by the clock.
TEST(ProEngineLimitsTest, PonderingGoesOnUntilTheMoveIsPlayed) {
    auto settings = proSettings(6, 1);
    settings->setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVE);
    settings->setInt(EngineSettings::FIXED_TIME_PER_MOVE, 0);
    auto engine = std::make_shared<ProEngine>();
    engine->setOpeningBook(nullptr);
    SearchLimits limits;
    limits.ponder = true;
    IterationWaiter waiter;
    engine->addEngineListener(&waiter);
    engine->startEngine(test::requestOf(MIDDLEGAME, settings, {}, limits));
    waiter.waitForDepth(4);
    EXPECT_TRUE(engine->isSearching());
    EXPECT_TRUE(engine->isPondering());
    engine->ponderHit();
    EXPECT_FALSE(engine->isPondering());
    engine->join();
    ASSERT_TRUE(engine->getEngineResult());
    EXPECT_GE(engine->getEngineResult()->getDepth(), 4);
    // The limits were that search's only: the next one ends by the clock on its own.
    engine->startEngine(test::requestOf(MIDDLEGAME, settings));
    engine->join();
    EXPECT_FALSE(engine->getSearchRequest().limits.ponder);
    ASSERT_TRUE(engine->getEngineResult());
}

// The clock's share of a move is what the search aims at; the hard limit is the share, or the
// room beyond it that the clock leaves, less the margin for the way back.
TEST(ProEngineLimitsTest, TimeLimitsOfTheBudgets) {
    struct Case {
        const char* name;
        int mode;
        std::optional<long long> maximumMillis;
        double optimum;
        double hard;
    };
    const double margin = ProEngine::SAFETY_MARGIN_MS;
    // 40 moves in 60 s without a reserve: 1.5 s a move.
    const Case cases[] = {
        {"budget", EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVES, std::nullopt, 1500 - margin,
         1500 - margin},
        {"budget with room", EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVES, 6000, 1500 - margin,
         6000 - margin},
        {"room smaller than the share", EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVES, 1000,
         1500 - margin, 1500 - margin},
        {"fixed time", EngineSettings::GAME_MODE_FIXED_TIME_PER_MOVE, 6000, 0.6 * (2000 - margin),
         2000 - margin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineSettings settings;
        settings.setInt(EngineSettings::GAME_MODE, c.mode);
        settings.setDouble(EngineSettings::TIME_HOLE, 0);
        settings.setInt(EngineSettings::FIXED_TIME_PER_MOVES_SECONDS, 60);
        settings.setInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT, 40);
        settings.setInt(EngineSettings::FIXED_TIME_PER_MOVE, 2);
        TimeBudget budget = TimeBudget::fromSettings(settings);
        budget.maximumMillis = c.maximumMillis;
        const auto time = ProEngine::getTimeLimits(budget);
        ASSERT_TRUE(time);
        EXPECT_DOUBLE_EQ(time->optimumMillis, c.optimum);
        EXPECT_DOUBLE_EQ(time->hardMillis, c.hard);
    }
    EngineSettings depth;
    depth.setInt(EngineSettings::GAME_MODE, EngineSettings::GAME_MODE_FIXED_DEPTH);
    EXPECT_FALSE(ProEngine::getTimeLimits(TimeBudget::fromSettings(depth)));
    // A clock of 60 s for 40 moves, with the room it leaves: 1.5 s aimed at, 6 s at most.
    const TimeBudget clock = TimeBudget::fromClock(
        {.whiteMillis = 1000, .blackMillis = 60000, .movesToGo = 40}, COLOR_BLACK, 0);
    const auto time = ProEngine::getTimeLimits(clock);
    ASSERT_TRUE(time);
    EXPECT_DOUBLE_EQ(time->optimumMillis, 1500 - margin);
    EXPECT_DOUBLE_EQ(time->hardMillis, 6000 - margin);
}

TEST(ProEngineLimitsTest, StrengthLevelsGrowWithTheEloAndStayLegal) {
    std::optional<ProEngine::Strength> previous;
    for (int elo = EngineSettings::MIN_STRENGTH_ELO; elo < EngineSettings::MAX_STRENGTH_ELO;
         elo += 200) {
        SCOPED_TRACE(elo);
        EngineSettings settings;
        settings.setBoolean(EngineSettings::LIMIT_STRENGTH, true);
        settings.setInt(EngineSettings::STRENGTH_ELO, elo);
        const std::optional<ProEngine::Strength> strength = ProEngine::getStrength(settings);
        ASSERT_TRUE(strength);
        if (previous) {
            EXPECT_GE(strength->nodes, previous->nodes);
            EXPECT_GE(strength->depth, previous->depth);
            EXPECT_LE(strength->lines, previous->lines);
            EXPECT_LT(strength->temperature, previous->temperature);
        }
        previous = strength;
    }
    EngineSettings full;
    full.setBoolean(EngineSettings::LIMIT_STRENGTH, true);
    full.setInt(EngineSettings::STRENGTH_ELO, EngineSettings::MAX_STRENGTH_ELO);
    EXPECT_FALSE(ProEngine::getStrength(full));
    EXPECT_FALSE(ProEngine::getStrength(EngineSettings()));

    // A beginner does not always play the same move, and every move it plays is legal; the
    // seed of its choices makes them the same again.
    auto settings = proSettings(20, 1);
    settings->setBoolean(EngineSettings::LIMIT_STRENGTH, true);
    settings->setInt(EngineSettings::STRENGTH_ELO, EngineSettings::MIN_STRENGTH_ELO);
    auto playTwelveMoves = [&](std::uint64_t seed) {
        auto engine = std::make_shared<ProEngine>();
        engine->setOpeningBook(nullptr);
        engine->setRandomSeed(seed);
        std::vector<std::string> played;
        for (int i = 0; i < 12; ++i) {
            engine->startEngine(test::requestOf(MIDDLEGAME, settings));
            engine->join();
            const MoveInput move = engine->getEngineResult().value().getSelectedMove();
            played.push_back(coordinates(move));
            Game game{std::string(MIDDLEGAME)};
            EXPECT_NO_THROW(game.enterMove(move));
        }
        return played;
    };
    const std::vector<std::string> played = playTwelveMoves(1);
    EXPECT_GT(std::set<std::string>(played.begin(), played.end()).size(), 1u);
    EXPECT_EQ(playTwelveMoves(1), played);
}

}  // namespace
}  // namespace kestrion
