// Engines that live as long as their player: each owns its table and its threads, keeps its
// table from move to move, forgets it for a new game, and shares nothing with another engine
// in the same process. Runs under ThreadSanitizer.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "control/GameController.h"
#include "control/player/PlayerEngine.h"
#include "engines/kestrion/KestrionEngine.h"
#include "engines/pro/ProEngineTestSupport.h"

namespace kestrion {
namespace {

using test::MIDDLEGAME;
const std::string ENDGAME = "8/5pk1/6p1/8/3R4/6P1/5PK1/2r5 w - - 0 1";

std::shared_ptr<Engine> newEngine(bool pro) {
    if (pro) {
        auto engine = std::make_shared<ProEngine>();
        engine->setOpeningBook(nullptr);
        return engine;
    }
    auto engine = std::make_shared<KestrionEngine>();
    engine->setOpeningBook(nullptr);
    engine->setWorkerCount(1);
    return engine;
}

std::shared_ptr<EngineSettings> oneThreadToDepth(int depth) { return test::proSettings(depth, 1); }

// Starts a search of `fen` on `engine`; join() waits for it.
void start(Engine& engine, const std::string& fen, int depth) {
    engine.startEngine(test::requestOf(fen, oneThreadToDepth(depth)));
}

std::int64_t nodesOf(Engine& engine, const std::string& fen, int depth) {
    start(engine, fen, depth);
    engine.join();
    return engine.getEngineResult().value().getNodes();
}

// Two engines of each kind search at the same time, as in a game between engines: each
// visits exactly as many nodes as the same search alone in a fresh engine, which it would
// not if one found the other's entries in a shared table.
TEST(EngineLifetimeTest, TwoEnginesSearchingAtOnceShareNothing) {
    for (bool pro : {false, true}) {
        SCOPED_TRACE(pro ? "pro" : "kestrion");
        const int depth = pro ? 7 : 4;
        const std::int64_t aloneFirst = nodesOf(*newEngine(pro), MIDDLEGAME, depth);
        const std::int64_t aloneSecond = nodesOf(*newEngine(pro), ENDGAME, depth);
        std::shared_ptr<Engine> first = newEngine(pro);
        std::shared_ptr<Engine> second = newEngine(pro);
        start(*first, MIDDLEGAME, depth);
        start(*second, ENDGAME, depth);
        first->join();
        second->join();
        EXPECT_EQ(first->getEngineResult().value().getNodes(), aloneFirst);
        EXPECT_EQ(second->getEngineResult().value().getNodes(), aloneSecond);
    }
}

// Kestrion Pro keeps its table from move to move (a repeated search finds its entries and
// visits fewer nodes); a new game empties it, so the search after it visits as many nodes as
// the first one of a fresh engine. The program's own engine empties its table before every
// search, so for it every search is a first one.
TEST(EngineLifetimeTest, TheTableLastsUntilANewGame) {
    auto pro = newEngine(true);
    const std::int64_t fresh = nodesOf(*pro, MIDDLEGAME, 8);
    EXPECT_LT(nodesOf(*pro, MIDDLEGAME, 8), fresh);
    pro->newGame();
    EXPECT_EQ(nodesOf(*pro, MIDDLEGAME, 8), fresh);

    auto kestrion = newEngine(false);
    const std::int64_t first = nodesOf(*kestrion, MIDDLEGAME, 4);
    EXPECT_EQ(nodesOf(*kestrion, MIDDLEGAME, 4), first);
}

// A player owns one engine for its whole life, and each search request of the player carries
// the player's settings as they are then; a copy of the player gets an engine of its own.
TEST(EngineLifetimeTest, APlayerKeepsItsEngineAndItsCopyGetsAnother) {
    auto owned = std::make_unique<PlayerEngine>(
        PlayerTools::findEngineClass(ProEngine::ENGINE_CLASS_NAME), *oneThreadToDepth(3));
    PlayerEngine& player = *owned;
    const std::shared_ptr<Engine> engine = player.getEngineInstance();
    EXPECT_EQ(player.getEngineInstance(), engine);
    EXPECT_EQ(player.getPlayerName(), ProEngine::ENGINE_NAME);
    EngineSettings bigger = *oneThreadToDepth(3);
    bigger.setInt(EngineSettings::HASH_SIZE_MB, 2);
    player.setEngineSettings(bigger);
    GameController game(std::move(owned), std::make_unique<PlayerHuman>("Ann"));
    ASSERT_TRUE(game.computeNextMoveNow({}, false).has_value());
    EXPECT_EQ(engine->getEngineSettings()->getInt(EngineSettings::HASH_SIZE_MB), 2);
    const std::unique_ptr<Player> copy = player.clone();
    EXPECT_NE(dynamic_cast<PlayerEngine&>(*copy).getEngineInstance(), engine);
}

}  // namespace
}  // namespace kestrion
