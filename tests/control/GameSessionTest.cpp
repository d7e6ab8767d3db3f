// The game session: start, stop, discard and take back engine computations, with scripted
// engines whose timing the test controls.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "control/GameControllerException.h"
#include "control/GameSession.h"
#include "control/player/PlayerEngine.h"
#include "engines/Engine.h"
#include "engines/EngineException.h"
#include "engines/EngineTimer.h"
#include "model/chess/Chess.h"

namespace kestrion {
namespace {

// Plays the first legal move. A patient engine searches until it is stopped and then plays
// its move all the same, as a real engine does on "move now": stopping it always makes it
// enter a move that the session must take back.
class SessionEngine : public Engine {
public:
    explicit SessionEngine(bool patient) : patient_(patient) {}
    std::string getEngineName() const override { return "Session Engine"; }

    EngineResult computeNextMove(const SearchRequest&, const Game& game) override {
        std::vector<MoveInput> moves =
            Chess::generateLegalMovesList(game.getCurrentBoard(), game.getCurrentColorToMove());
        EngineResult result(moves.front(), moves, 0, "", 1, 0, 0, 1);
        notifyComputeNextMoveDepthFinished(result);
        while (patient_ && isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return result;
    }

private:
    const bool patient_;
};

class BrokenEngine : public Engine {
public:
    std::string getEngineName() const override { return "Broken Engine"; }
    EngineResult computeNextMove(const SearchRequest&, const Game&) override {
        throw EngineException("no move today");
    }
};

std::unique_ptr<Player> engine(bool patient) {
    return std::make_unique<PlayerEngine>(
        [patient] { return std::make_shared<SessionEngine>(patient); }, EngineSettings());
}

std::unique_ptr<Player> human() { return std::make_unique<PlayerHuman>("Ann"); }

struct Recorder : GameSessionListener {
    void engineMoveEntered(const GameControllerResult& result, long computation) override {
        std::lock_guard<std::mutex> guard(mutex);
        moves.push_back(result.getSelectedMove().getSanDescription());
        computations.push_back(computation);
        changed.notify_all();
    }
    void engineIterationFinished(const GameControllerResult&, long) override {
        std::lock_guard<std::mutex> guard(mutex);
        ++iterations;
        changed.notify_all();
    }
    void engineFailed(const std::string& message, long computation) override {
        std::lock_guard<std::mutex> guard(mutex);
        failures.push_back(message);
        computations.push_back(computation);
        changed.notify_all();
    }
    // Waits until `done` holds (at most ten seconds, so a fault fails instead of hanging).
    template <typename Condition>
    bool waitFor(Condition done) {
        std::unique_lock<std::mutex> guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return done(*this); });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> moves;
    std::vector<std::string> failures;
    std::vector<long> computations;
    int iterations = 0;
};

std::size_t historySize(GameSession& session) {
    return session.getGameController().getGame().getHistoryMoves().size();
}

TEST(GameSessionTest, AnsweredComputationReachesTheListenerOnce) {
    Recorder recorder;
    GameSession session(recorder);
    session.replaceGame(std::make_unique<GameController>(engine(false), human()));
    const long computation = session.startComputation();
    ASSERT_TRUE(recorder.waitFor([](Recorder& r) { return !r.moves.empty(); }));
    session.getGameController().waitForEngine();
    EXPECT_FALSE(session.isComputing());
    EXPECT_TRUE(session.isCurrent(computation));
    EXPECT_EQ(recorder.moves, std::vector<std::string>{"Na3"});
    EXPECT_EQ(recorder.computations, std::vector<long>{computation});
    EXPECT_EQ(historySize(session), 1u);
}

// Stop, take back and a new game while the engine computes: the answer (which the patient
// engine always enters on being stopped) never reaches the listener and never stays in the
// game, and the computation is no longer current.
TEST(GameSessionTest, InterruptedComputationLeavesNoTrace) {
    struct Case {
        const char* name;
        void (*interrupt)(GameSession&);
        std::size_t historyAfter;
    };
    const Case cases[] = {
        {"stop", [](GameSession& s) { EXPECT_TRUE(s.stopComputation()); }, 1},
        {"take back", [](GameSession& s) { EXPECT_EQ(s.takeBack(1), 1); }, 0},
        {"take back more than there is", [](GameSession& s) { EXPECT_EQ(s.takeBack(5), 1); }, 0},
        {"new game",
         [](GameSession& s) { s.replaceGame(std::make_unique<GameController>(human(), human())); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        GameSession session(recorder);
        session.replaceGame(std::make_unique<GameController>(human(), engine(true)));
        session.getGameController().enterMove(MoveInput("e2", "e4"));
        const std::string pgnBefore = session.getPGN();
        const long computation = session.startComputation();
        ASSERT_TRUE(recorder.waitFor([](Recorder& r) { return r.iterations > 0; }));
        EXPECT_TRUE(session.isComputing());
        EXPECT_EQ(session.getComputingColor(), std::optional<int>(COLOR_BLACK));
        // While the engine owns the game, its text is the one from the start.
        EXPECT_EQ(session.getPGN(), pgnBefore);

        c.interrupt(session);

        EXPECT_FALSE(session.isComputing());
        EXPECT_FALSE(session.isCurrent(computation));
        EXPECT_EQ(historySize(session), c.historyAfter);
        std::lock_guard<std::mutex> guard(recorder.mutex);
        EXPECT_TRUE(recorder.moves.empty());
        EXPECT_TRUE(recorder.failures.empty());
    }
}

TEST(GameSessionTest, FailingEngineHandsTheGameBackWithItsReason) {
    Recorder recorder;
    GameSession session(recorder);
    auto broken = std::make_unique<PlayerEngine>([] { return std::make_shared<BrokenEngine>(); },
                                                 EngineSettings());
    session.replaceGame(std::make_unique<GameController>(std::move(broken), human()));
    const long computation = session.startComputation();
    ASSERT_TRUE(recorder.waitFor([](Recorder& r) { return !r.failures.empty(); }));
    EXPECT_EQ(recorder.failures, std::vector<std::string>{"no move today"});
    EXPECT_EQ(recorder.computations, std::vector<long>{computation});
    EXPECT_FALSE(session.isComputing());
    EXPECT_EQ(historySize(session), 0u);
}

// Nothing to compute: the start fails at once and the session is not left computing.
TEST(GameSessionTest, StartRefusedWithoutAnEngineToMove) {
    struct Case {
        const char* name;
        std::unique_ptr<GameController> (*game)();
    };
    const Case cases[] = {
        {"human to move", [] { return std::make_unique<GameController>(human(), engine(false)); }},
        {"engine cannot be created",
         [] {
             return std::make_unique<GameController>(
                 std::make_unique<PlayerEngine>(EngineClass(), EngineSettings()), human());
         }},
        {"stalemate",
         [] {
             return std::make_unique<GameController>(engine(false), engine(false),
                                                     "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        GameSession session(recorder);
        session.replaceGame(c.game());
        EXPECT_THROW(session.startComputation(), GameControllerException);
        EXPECT_FALSE(session.isComputing());
    }
}

// An engine playing both sides, the next computation started right after the answer arrives
// (the way the window and the protocol handlers chain engine moves).
TEST(GameSessionTest, ComputationsChainedFromTheAnswers) {
    Recorder recorder;
    GameSession session(recorder);
    session.replaceGame(std::make_unique<GameController>(engine(false), engine(false)));
    for (int i = 1; i <= 6; ++i) {
        session.startComputation();
        ASSERT_TRUE(
            recorder.waitFor([i](Recorder& r) { return r.moves.size() == std::size_t(i); }));
    }
    session.getGameController().waitForEngine();
    EXPECT_EQ(historySize(session), 6u);
    EXPECT_EQ(session.takeBack(2), 2);
    EXPECT_EQ(historySize(session), 4u);
}

// While the engine computes, the front end reads the game as it was at the start and never the
// live game, which the engine's thread writes its move into (under ThreadSanitizer a read of
// the live game here is a reported race); asking for the live game then is a fault.
TEST(GameSessionTest, TheFrontEndReadsOnlyTheStartCopyWhileTheEngineComputes) {
    Recorder recorder;
    GameSession session(recorder);
    session.replaceGame(std::make_unique<GameController>(human(), engine(true)));
    session.getGameController().enterMove(MoveInput("e2", "e4"));
    session.startComputation();
    ASSERT_TRUE(recorder.waitFor([](Recorder& r) { return r.iterations > 0; }));
#ifndef NDEBUG
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(session.getGameController(), "owns the game");
#endif
    session.moveNow();
    // The engine enters its move meanwhile; the copy stays as it was until the answer is in.
    bool computing = true;
    while (computing) {
        const std::size_t seen = session.getReadableGame().getHistoryMoves().size();
        // Still computing after the read: the read was of the copy.
        computing = session.isComputing();
        if (computing) {
            EXPECT_EQ(seen, 1u);
        }
    }
    ASSERT_TRUE(recorder.waitFor([](Recorder& r) { return !r.moves.empty(); }));
    EXPECT_EQ(session.getReadableGame().getHistoryMoves().size(), 2u);
    EXPECT_EQ(&session.getReadableGame(), &session.getGameController().getGame());
}

// Take-back goes back to the human's last move whatever the moment: while the engine thinks
// (its answer dropped), after its answer was entered but before the front end acted on it,
// and at rest. Without a human it takes one move.
TEST(GameSessionTest, TakeBackReturnsToTheHumansLastMove) {
    struct Case {
        const char* name;
        bool humanPlays;
        bool patient;
        bool waitForAnswer;
        int taken;
    };
    for (const Case& c : {Case{"while thinking", true, true, false, 1},
                          Case{"answer entered, not yet shown", true, false, true, 2},
                          Case{"engines only", false, false, true, 1}}) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        GameSession session(recorder);
        session.replaceGame(std::make_unique<GameController>(c.humanPlays ? human() : engine(false),
                                                             engine(c.patient)));
        session.getGameController().enterMove(MoveInput("e2", "e4"));
        session.startComputation();
        if (c.waitForAnswer) {
            ASSERT_TRUE(recorder.waitFor([](Recorder& r) { return !r.moves.empty(); }));
        } else {
            ASSERT_TRUE(recorder.waitFor([](Recorder& r) { return r.iterations > 0; }));
        }
        EXPECT_EQ(session.takeBackToHumanMove(), c.taken);
        EXPECT_FALSE(session.isComputing());
        const std::size_t expected = c.humanPlays ? 0u : 1u;
        EXPECT_EQ(historySize(session), expected);
        EXPECT_EQ(session.getGameController().getCurrentColorToMove(),
                  c.humanPlays ? COLOR_WHITE : COLOR_BLACK);
    }
}

}  // namespace
}  // namespace kestrion
