// The engine contract and the game controller, driven by a small scripted engine.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include "control/GameController.h"
#include "control/GameControllerException.h"
#include "control/player/PlayerEngine.h"
#include "engines/Engine.h"
#include "engines/EngineException.h"
#include "engines/EngineTimer.h"
#include "framework/controller/VelControllerSettings.h"
#include "framework/logging/LogHandler.h"
#include "framework/logging/Logging.h"
#include "framework/logging/VelLoggingConsoleFormatter.h"
#include "model/chess/Chess.h"
#include "model/move/MoveTools.h"

namespace kestrion {
namespace {

// Plays the first legal move with score 35 after one intermediate result. With `waitForStop`
// it searches until somebody clears its running flag.
class ScriptedEngine : public Engine {
public:
    explicit ScriptedEngine(bool waitForStop = false) : waitForStop_(waitForStop) {}
    std::string getEngineName() const override { return "Scripted Engine"; }

    // Runs on the engine's own thread after `startEngine`. It reports its one result as an
    // intermediate one first and then returns that same result, so a listener hears one depth
    // notice before the final answer. The position needs at least one legal move, because
    // `front()` of an empty list is undefined.
    EngineResult computeNextMove(const SearchRequest& request, const Game& game) override {
        // Kept as a copy for the test to inspect. Nothing guards it, so read it only once the
        // search has ended.
        lastRequest = request;
        // The order of the generator decides which move is played: from the start position the
        // first move is Na3 and the third is Nf3, and the controller tests rely on both.
        std::vector<MoveInput> moves =
            Chess::generateLegalMovesList(game.getCurrentBoard(), game.getCurrentColorToMove());
        for (MoveInput& m : moves) {
            m.setScore(35);
            m.setScoreDepth(1);
        }
        // Time 0, 10 nodes, 2 cutoffs, 8 evaluations and depth 1 come back in the statistics line
        // that the controller test checks.
        EngineResult result(moves.front(), moves, 0, "", 10, 2, 8, 1);
        notifyComputeNextMoveDepthFinished(result);
        // The flag is cleared by `setRunning(false)` or by the engine's timer. Without either of
        // them this loop never ends and a `join()` hangs.
        while (waitForStop_ && isRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return result;
    }

    SearchRequest lastRequest;

private:
    const bool waitForStop_;
};

// Listens to an engine and to a controller alike. The finished and depth callbacks are told apart
// by their parameter type, while the single `computeNextMoveFailed` serves both interfaces, so
// `failures` mixes the messages of the two.
struct RecordingListener : EngineListener, GameControllerListener {
    void computeNextMoveFinished(const EngineResult&) override { ++engineFinished; }
    void computeNextMoveDepthFinished(const EngineResult&) override { ++engineDepth; }
    void computeNextMoveFinished(const std::optional<GameControllerResult>& r) override {
        std::lock_guard<std::mutex> guard(mutex);
        finished.push_back(r);
        done.notify_all();
    }
    void computeNextMoveDepthFinished(const std::optional<GameControllerResult>&) override {
        ++depth;
    }
    void computeNextMoveFailed(const std::string& message) override {
        std::lock_guard<std::mutex> guard(mutex);
        failures.push_back(message);
    }

    // The callbacks can arrive on the engine's thread while the test reads on its own, so the
    // counters are atomic and the vectors are filled under `mutex`.
    std::atomic<int> engineFinished{0}, engineDepth{0}, depth{0};
    std::vector<std::string> failures;
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::optional<GameControllerResult>> finished;
};

// An engine whose search fails, as one would on a position it cannot handle.
class FailingEngine : public Engine {
public:
    std::string getEngineName() const override { return "Failing Engine"; }
    // The text of the exception is what the listeners later get as the reason of the failure.
    EngineResult computeNextMove(const SearchRequest&, const Game&) override {
        throw EngineException("A move list holds at most 100 moves");
    }
};

// Hands the player a factory rather than an engine, so two players built this way do not share
// one.
std::unique_ptr<PlayerEngine> scriptedPlayer(bool waitForStop = false) {
    return std::make_unique<PlayerEngine>(
        [waitForStop] { return std::make_shared<ScriptedEngine>(waitForStop); }, EngineSettings());
}

TEST(EngineContractTest, TimerLengthsOfTheGameModes) {
    struct Case {
        int mode;
        int moveCount;
        int perMove;
        std::optional<double> seconds;
    };
    // Mode 2 spreads 300 seconds over the moves and keeps 0.1 back: 300 / 40 - 0.1 = 7.4. A move
    // count of 0 is taken as 40 and gives the same. Mode 1 takes the time per move, 10 - 0.1 =
    // 9.9, and may go below zero, 0 - 0.1 = -0.1. Mode 0 has no timer at all.
    for (const Case& c : {Case{2, 40, 10, 7.4}, Case{1, 40, 10, 9.9}, Case{0, 40, 10, std::nullopt},
                          Case{2, 0, 10, 300.0 / 40 - 0.1}, Case{1, 40, 0, -0.1}}) {
        SCOPED_TRACE(c.mode);
        auto settings = std::make_shared<EngineSettings>();
        settings->setInt(EngineSettings::GAME_MODE, c.mode);
        settings->setInt(EngineSettings::FIXED_TIME_PER_MOVES_MOVE_COUNT, c.moveCount);
        settings->setInt(EngineSettings::FIXED_TIME_PER_MOVE, c.perMove);
        // In the timed modes the engine waits to be stopped; in mode 0 no timer would stop it, so
        // it answers at once.
        auto engine = std::make_shared<ScriptedEngine>(c.mode != 0);
        SearchRequest request;
        request.settings = settings;
        engine->startEngine(std::move(request));
        // The long timers are cut short by hand. For -0.1 nobody calls `setRunning`, so `join()`
        // returns only if a timer with a negative length fires too. The mode is tested first
        // because `value()` throws on the empty length of mode 0.
        if (c.mode == 0 || c.seconds.value() > 1) engine->setRunning(false);
        engine->join();
        ASSERT_EQ(engine->getTimerSeconds().has_value(), c.seconds.has_value());
        if (c.seconds) {
            EXPECT_NEAR(*engine->getTimerSeconds(), *c.seconds, 1e-9);
        }
        EXPECT_TRUE(engine->getEngineResult().has_value());
    }
}

// An engine serves one search after another: each registered listener hears each search
// once, a start while a search runs is refused (the running search keeps its request), and a
// stop request of one search does not reach the next.
TEST(EngineContractTest, ListenersOnceEachAndOneSearchAtATime) {
    RecordingListener listener;
    auto engine = std::make_shared<ScriptedEngine>(true);
    auto depthZero = std::make_shared<EngineSettings>();
    depthZero->setInt(EngineSettings::GAME_MODE, 0);
    const auto requestWith = [](std::shared_ptr<const EngineSettings> settings) {
        SearchRequest request;
        request.settings = std::move(settings);
        return request;
    };
    engine->addEngineListener(&listener);
    // The second registration of the same listener must change nothing: the counts below stay at
    // one for each search.
    engine->addEngineListener(&listener);
    // With a depth mode no timer can end this search, so it is certain to be still running when
    // the second start is tried.
    engine->startEngine(requestWith(depthZero));
    auto timed = std::make_shared<EngineSettings>(*depthZero);
    timed->setInt(EngineSettings::GAME_MODE, 1);
    EXPECT_THROW(engine->startEngine(requestWith(timed)), EngineException);
    EXPECT_THROW(engine->newGame(), EngineException);
    // Compares pointers: the refused start must not have replaced the settings object of the
    // running search.
    EXPECT_EQ(engine->getEngineSettings(), depthZero);
    engine->setRunning(false);
    engine->join();
    EXPECT_EQ(listener.engineFinished.load(), 1);
    EXPECT_EQ(listener.engineDepth.load(), 1);

    engine->newGame();
    // The flag cleared for the first search has to be set again by this start, or the second
    // search would end at once and `isRunning()` below would be false.
    engine->startEngine(requestWith(timed));
    EXPECT_EQ(engine->getEngineSettings(), timed);
    EXPECT_TRUE(engine->isRunning());
    engine->setRunning(false);
    engine->join();
    EXPECT_EQ(listener.engineFinished.load(), 2);
    EXPECT_TRUE(engine->getEngineResult().has_value());
    // A measured time of 0 is raised to 1 millisecond, which keeps rates such as evaluations per
    // second from dividing by zero.
    EXPECT_EQ(EngineResult(MoveInput("e2", "e4"), {}, 0, "", 0, 0, 0, 0).getTime(), 1.0);
}

TEST(EngineContractTest, CancelledTimerDoesNotStopTheEngine) {
    auto engine = std::make_shared<ScriptedEngine>();
    {
        // Due after 10 ms and cancelled at once. The sleep of 30 ms goes well past that moment, so
        // a timer that still fired would have cleared the flag by the check.
        EngineTimer timer(0.01, engine);
        timer.start();
        timer.cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // A new engine counts as running before any search has been started, which is why a bare
    // engine is enough to watch the timer's effect.
    EXPECT_TRUE(engine->isRunning());
    EngineTimer firing(0, engine);
    firing.start();
    while (engine->isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(EngineSettingsTest, FileInTheUserDirectoryIsRecreatedWhenUnreadable) {
    const auto file = std::filesystem::path(VelControllerSettings::getUserDirectory("kestrion")) /
                      "engine-settings-test.xml";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the broken text is on disk
    // before the settings are read.
    std::ofstream(file) << "<not xml";
    // Only the bare name is given; the constructor looks for it in the user directory. The
    // unreadable file leads to the default values, here game mode 2, and not to an exception.
    EngineSettings settings("engine-settings-test.xml");
    EXPECT_EQ(settings.getInt(EngineSettings::GAME_MODE), 2);
    settings.setInt(EngineSettings::FIXED_DEPTH, 9);
    settings.save(file);
    EXPECT_EQ(EngineSettings("engine-settings-test.xml").getInt(EngineSettings::FIXED_DEPTH), 9);
    // With `true` as second argument the saved 9 is passed over and the default depth 6 comes
    // back.
    EXPECT_EQ(EngineSettings("engine-settings-test.xml", true).getInt(EngineSettings::FIXED_DEPTH),
              6);
}

// Keeps the text of every record published while it is attached.
class LogText : public LogHandler {
public:
    // Accepts every level, so the test does not depend on the level at which a message is logged.
    LogText() : LogHandler(std::make_unique<VelLoggingConsoleFormatter>(), LogLevel::ALL) {}
    std::string text;

protected:
    void write(std::string_view record) override { text += record; }
};

// A game mode the engine does not know would give it no timer and no depth: it never moved.
TEST(EngineSettingsTest, UnknownGameModeInTheFileBecomesTheDefaultMode) {
    const auto file = std::filesystem::path(VelControllerSettings::getUserDirectory("kestrion")) /
                      "engine-settings-mode-test.xml";
    std::filesystem::create_directories(file.parent_path());
    for (int mode : {-1, 0, 1, 2, 3, 7}) {
        SCOPED_TRACE(mode);
        EngineSettings written;
        written.setInt(EngineSettings::GAME_MODE, mode);
        // Differs from the default depth 6, so reading 4 back shows that the file was used and
        // that only the bad mode was replaced, not the other values with it.
        written.setInt(EngineSettings::FIXED_DEPTH, 4);
        written.save(file);
        auto log = std::make_shared<LogText>();
        Logging::reset();
        // Attached only around the read, so the text holds what loading the file logged and
        // nothing from saving it.
        Logging::addHandler(log);
        const EngineSettings read("engine-settings-mode-test.xml");
        Logging::reset();
        // Modes 0 to 2 are kept without a message; -1, 3 and 7 become 2 and must be named in the
        // log.
        const bool known = mode >= 0 && mode <= 2;
        EXPECT_EQ(read.getGameMode(), known ? mode : 2);
        EXPECT_EQ(read.getInt(EngineSettings::FIXED_DEPTH), 4);
        EXPECT_EQ(log->text.find("Unknown GAME_MODE " + std::to_string(mode)) != std::string::npos,
                  !known)
            << log->text;
    }
}

TEST(GameControllerTest, ComputeNextMoveNowEntersTheMoveAndMapsTexts) {
    GameController controller(scriptedPlayer(), std::make_unique<PlayerHuman>("Ann"));
    // Entering a move and taking it back leaves White to move with an empty history, so the single
    // move counted below is the engine's.
    controller.enterMove(MoveInput("e2", "e4"));
    controller.takeBackMove();
    const auto result = controller.computeNextMoveNow({}, true);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->getSelectedMove().getSanDescription(), "Na3");
    EXPECT_EQ(controller.getGame().getHistoryMoves().size(), 1u);
    // The time of 0 counts as 1 ms, shown as 0.001 seconds, and 8 evaluations in 0.001 seconds
    // make the 8000 in brackets.
    EXPECT_EQ(result->getEngineStatsOneLine(),
              "Depth=1 Time=0.001 Move=Na3 Score=35 Nodes=10 ABCuts=2 PosEval=8(8000)");
    EXPECT_EQ(MoveTools::getMoveDump(result->getCalculatedMoves()[2]), "Nf3   Score: 35");
    // Black is a human: no engine to ask.
    EXPECT_THROW(controller.getCurrentEngine(), GameControllerException);
}

// The engine gets the request the front end gave, with the game's start position and moves and
// a copy of the settings of the player to move as they are when it starts.
TEST(GameControllerTest, TheRequestCarriesTheGameAndThePlayersSettings) {
    // One engine instance shared with the player, so that the test can look at the request it
    // received.
    auto shared = std::make_shared<ScriptedEngine>();
    EngineSettings settings;
    settings.setInt(EngineSettings::FIXED_DEPTH, 3);
    auto player = std::make_unique<PlayerEngine>(shared, settings);
    // Fetched before the player is moved into the controller; afterwards `player` is empty.
    const std::shared_ptr<EngineSettings> own = player->getEngineSettings();
    // Black is to move here, so the human as White and the engine as Black each have their turn:
    // after Kd7 and e4 it is the engine's move.
    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 3 30";
    GameController controller(std::make_unique<PlayerHuman>("Ann"), std::move(player), fen);
    controller.enterMove(MoveInput("e8", "d7"));
    controller.enterMove(MoveInput("e2", "e4"));
    // Changed after the controller was built: the request must carry 4 and not 3, which shows that
    // the copy is taken when the search starts.
    own->setInt(EngineSettings::FIXED_DEPTH, 4);
    SearchRequest request;
    request.limits.nodes = 5;
    request.clock.blackMillis = 1000;
    request.moves = {"a2a4"};  // the game's moves count, not these
    ASSERT_TRUE(controller.computeNextMoveNow(request, false).has_value());
    const SearchRequest& got = shared->lastRequest;
    EXPECT_EQ(got.startFen, fen);
    EXPECT_EQ(got.moves, (std::vector<std::string>{"e8d7", "e2e4"}));
    ASSERT_TRUE(got.settings);
    // A separate object, so later changes to the player's settings cannot reach a search that is
    // already running.
    EXPECT_NE(got.settings.get(), own.get());
    EXPECT_EQ(got.settings->getInt(EngineSettings::FIXED_DEPTH), 4);
    EXPECT_EQ(got.limits.nodes, 5);
    EXPECT_EQ(got.clock.blackMillis, 1000);
}

TEST(GameControllerTest, ComputeNextMoveNotifiesListenersAndMoveNowStopsTheSearch) {
    RecordingListener listener;
    GameController controller(scriptedPlayer(true), scriptedPlayer(true));
    controller.addGameControllerListener(&listener);
    controller.computeNextMove({}, false);
    // May come before the engine has done anything. The count of one depth notice still holds,
    // because the engine reports its result before it first looks at the flag.
    controller.engineMoveNow();  // from another thread than the engine's
    controller.waitForEngine();
    ASSERT_EQ(listener.finished.size(), 1u);
    ASSERT_TRUE(listener.finished[0].has_value());
    EXPECT_EQ(listener.depth.load(), 1);
    EXPECT_TRUE(controller.getGame().getHistoryMoves().empty());  // enterMove false
    // The controller was given a plain pointer. The listener is declared before the controller and
    // so also outlives it.
    controller.removeGameControllerListener(&listener);
}

// A failed search reaches the listeners (engine and controller alike) with its reason; the
// game is unchanged and the controller can be asked again.
TEST(GameControllerTest, FailedSearchReachesTheListeners) {
    RecordingListener listener;
    auto failing = std::make_unique<PlayerEngine>([] { return std::make_shared<FailingEngine>(); },
                                                  EngineSettings());
    GameController controller(std::move(failing), scriptedPlayer());
    controller.addGameControllerListener(&listener);
    controller.computeNextMove({}, true);
    controller.waitForEngine();
    {
        std::lock_guard<std::mutex> guard(listener.mutex);
        EXPECT_EQ(listener.failures,
                  std::vector<std::string>{"A move list holds at most 100 moves"});
        // A failure replaces the finished notice; listeners do not get an empty result as well.
        EXPECT_TRUE(listener.finished.empty());
    }
    EXPECT_TRUE(controller.getGame().getHistoryMoves().empty());
    // The blocking call reports the failure as an empty result instead of throwing.
    EXPECT_FALSE(controller.computeNextMoveNow({}, true).has_value());

    controller.removeGameControllerListener(&listener);

    // The engine's own listeners hear it too.
    auto engine = std::make_shared<FailingEngine>();
    engine->addEngineListener(static_cast<EngineListener*>(&listener));
    engine->startEngine({});
    engine->join();
    EXPECT_EQ(listener.engineFinished.load(), 0);
    EXPECT_FALSE(engine->getEngineResult().has_value());
    std::lock_guard<std::mutex> guard(listener.mutex);
    // One message from `computeNextMove` and one from the engine started directly. The blocking
    // call in between adds none, although the listener was still registered then.
    EXPECT_EQ(listener.failures.size(), 2u);
}

TEST(GameControllerTest, StatisticsTextsAndEndedGames) {
    Move move("g1", "f3", PIECE_KNIGHT, 0, true, 35, 6, {}, false, false, false, false, false);
    // The statistics print this text as it stands, so it has to be set by hand on a move that no
    // game has produced.
    move.setSanDescription("Nf3");
    // 7412 ms show as 7.412 seconds, and 7412 evaluations in that time make 1000 a second.
    const GameControllerResult searched(
        move, {move}, EngineResult(MoveInput("g1", "f3"), {}, 7412, "", 100, 5, 7412, 6));
    EXPECT_EQ(searched.getEngineStatsOneLine(),
              "Depth=6 Time=7.412 Move=Nf3 Score=35 Nodes=100 ABCuts=5 PosEval=7412(1000)");
    // A result built with a book text instead of counts shows `OB` as its depth and leaves out
    // score, nodes and rates.
    const GameControllerResult book(move, {},
                                    EngineResult(MoveInput("g1", "f3"), {}, 7000, "", "1.e4"));
    EXPECT_EQ(book.getEngineStatsOneLine(), "Depth=OB Time=7.0 Move=Nf3");
    EXPECT_EQ(book.getEngineStatsFull(), "Opening book: 1.e4\nTotal time in sec: 7.0\n");
    // A clock that measured a fraction of a millisecond still shows whole milliseconds.
    const GameControllerResult quick(
        move, {}, EngineResult(MoveInput("g1", "f3"), {}, 13.722716999, "", "1.e4"));
    EXPECT_EQ(quick.getEngineStatsFull(), "Opening book: 1.e4\nTotal time in sec: 0.014\n");

    // White is checkmated and to move. The controller refuses before an engine has to choose from
    // an empty move list.
    GameController mated(scriptedPlayer(), scriptedPlayer(),
                         "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    EXPECT_THROW(mated.computeNextMoveNow({}, true), GameControllerException);
    mated.switchSides();
    // The player was given no name of its own, so this is the name its engine reports; it can
    // still be asked for after the game has ended.
    EXPECT_EQ(mated.getCurrentPlayer().getPlayerName(), "Scripted Engine");
}

}  // namespace
}  // namespace kestrion
