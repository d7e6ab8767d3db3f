// The UCI handler with the scripted engine, whose moves, lines, progress and timing the tests
// decide: what a go hands the engine as this search's limits, pondering from go ponder to
// ponderhit or stop, the info lines of several lines and of the progress, and bestmove with
// the move the engine expects in reply.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "UCITestSupport.h"
#include "clients/protocol/ScriptedEngine.h"
#include "clients/uci/controller/UCIController.h"

namespace kestrion {
namespace {

using test::EngineScript;
using test::script;
using test::UCISession;

class UCIScriptedEngineTest : public testing::Test {
protected:
    void SetUp() override {
        test::registerScriptedEngine();
        auto settings = std::make_shared<UCISettings>();
        settings->setString(UCISettings::ENGINE, test::SCRIPTED_ENGINE);
        UCIController::getInstance().setSettings(settings);
        script().reset();
    }
    void TearDown() override { UCIController::getInstance().setSettings(nullptr); }

    // The lines a session answers `lines` with up to its bestmove, that included.
    static std::vector<std::string> untilBestMove(UCISession& session,
                                                  const std::vector<std::string>& lines) {
        for (const std::string& line : lines) session.send(line);
        std::vector<std::string> replies;
        do {
            replies.push_back(session.readLine());
        } while (!replies.back().starts_with("bestmove") && replies.back() != "<no line>");
        return replies;
    }
};

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Every limit of a go reaches the engine as the limits of that search alone; a clock gives
// an engine that keeps its own time a hard limit beyond its share.
TEST_F(UCIScriptedEngineTest, GoHandsItsLimitsToTheEngine) {
    struct Case {
        const char* go;
        std::optional<std::int64_t> nodes;
        std::optional<int> mate;
        std::vector<std::string> searchMoves;
        std::optional<long long> maximumMillis;
        std::vector<std::string> notes;  // info strings before the search
    };
    const Case cases[] = {
        {"go depth 2", {}, {}, {}, {}, {}},
        {"go nodes 5000", 5000, {}, {}, {}, {}},
        {"go mate 3", {}, 3, {}, {}, {}},
        {"go searchmoves e2e4 d2d4 e2e5 e2e4 depth 2",
         {},
         {},
         {"e2e4", "d2d4"},
         {},
         {"info string ignored: go searchmoves e2e5 is not a legal move here"}},
        {"go wtime 60000 btime 60000", {}, {}, {}, 5892, {}},
        {"go movetime 1000", {}, {}, {}, 950, {}},
        {"go wtime 5000 btime 60000 movestogo 1", {}, {}, {}, 4700, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        script().reset();
        UCISession session;
        const std::vector<std::string> replies =
            untilBestMove(session, {"position startpos", c.go});
        ASSERT_GE(replies.size(), c.notes.size() + 1) << joinLines(replies);
        EXPECT_EQ(std::vector<std::string>(replies.begin(), replies.begin() + c.notes.size()),
                  c.notes);
        const std::vector<EngineScript::Start> starts = script().getStarts();
        ASSERT_EQ(starts.size(), 1u);
        const EngineScript::Limits& got = starts.front().limits;
        EXPECT_EQ(got.nodes, c.nodes);
        EXPECT_EQ(got.mateMoves, c.mate);
        EXPECT_EQ(got.searchMoves, c.searchMoves);
        EXPECT_EQ(got.maximumMillis, c.maximumMillis);
        EXPECT_FALSE(got.infinite);
        EXPECT_FALSE(got.ponder);
        session.finish();
    }
}

// One info line per line the engine searched in full, each with its whole principal
// variation, and the second move of the first line as the ponder move.
TEST_F(UCIScriptedEngineTest, InfoLinesShowEveryLineAndBestmoveItsPonderMove) {
    {
        std::lock_guard<std::mutex> guard(script().mutex);
        script().moves = {"e2e4"};
        script().line = {"e7e5", "g1f3"};
        script().lineCount = 2;
        script().score = 35;
    }
    UCISession session;
    const std::vector<std::string> replies = untilBestMove(
        session, {"setoption name MultiPV value 2", "position startpos", "go depth 3"});
    ASSERT_EQ(replies.size(), 3u) << joinLines(replies);
    EXPECT_EQ(replies[0],
              "info depth 3 multipv 1 score cp 35 nodes 5678 nps 4601 time 1234 pv e2e4 e7e5 g1f3");
    EXPECT_TRUE(replies[1].starts_with(
        "info depth 3 multipv 2 score cp 34 nodes 5678 nps 4601 time 1234 pv "))
        << replies[1];
    EXPECT_EQ(replies[2], "bestmove e2e4 ponder e7e5");
    EXPECT_EQ(script().getStarts().front().multiPv, 2);
    session.finish();
}

// A reply that is not legal after the engine's move is no ponder move.
TEST_F(UCIScriptedEngineTest, AnIllegalExpectedReplyIsNotNamed) {
    {
        std::lock_guard<std::mutex> guard(script().mutex);
        script().moves = {"e2e4"};
        script().line = {"e2e4"};
    }
    UCISession session;
    const std::vector<std::string> replies =
        untilBestMove(session, {"position startpos", "go depth 3"});
    EXPECT_EQ(replies.back(), "bestmove e2e4");
    session.finish();
}

// go ponder searches on the opponent's time without a timer; ponderhit turns it into the
// timed search it would have been, stop ends it, and either way its move comes then.
TEST_F(UCIScriptedEngineTest, PonderSearchesUntilPonderhitOrStop) {
    for (const char* end : {"ponderhit", "stop"}) {
        SCOPED_TRACE(end);
        script().reset();
        UCISession session;
        for (const char* line :
             {"setoption name Ponder value true", "position startpos moves e2e4 e7e5",
              "go ponder wtime 60000 btime 60000"}) {
            session.send(line);
        }
        script().waitForStarts(1);
        session.send("isready");
        EXPECT_EQ(session.readLine(), "readyok");
        const std::vector<EngineScript::Start> starts = script().getStarts();
        EXPECT_TRUE(starts.front().limits.ponder);
        EXPECT_FALSE(starts.front().timer.has_value());
        const std::vector<std::string> replies = untilBestMove(session, {end});
        EXPECT_TRUE(replies.back().starts_with("bestmove ")) << joinLines(replies);
        session.finish();
    }
}

// go infinite searches without a timer, its limits say so, and only stop brings its move.
TEST_F(UCIScriptedEngineTest, InfiniteSearchesUntilStop) {
    UCISession session;
    session.send("position startpos");
    session.send("go infinite wtime 1000 btime 1000");
    script().waitForStarts(1);
    session.send("isready");
    EXPECT_EQ(session.readLine(), "readyok");
    const EngineScript::Start start = script().getStarts().front();
    EXPECT_TRUE(start.limits.infinite);
    EXPECT_FALSE(start.timer.has_value());
    const std::vector<std::string> replies = untilBestMove(session, {"stop"});
    EXPECT_TRUE(replies.back().starts_with("bestmove ")) << joinLines(replies);
    session.finish();
}

// Progress reports become info lines from the search's first second on.
TEST_F(UCIScriptedEngineTest, ProgressAfterTheFirstSecondIsReported) {
    struct Case {
        double millis;
        std::vector<std::string> lines;
    };
    MoveInput current("g1", "f3");
    const Case cases[] = {
        {500, {}},
        {1500,
         {"info nodes 150000 nps 100000 hashfull 42 time 1500",
          "info currmove g1f3 currmovenumber 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millis);
        script().reset();
        {
            std::lock_guard<std::mutex> guard(script().mutex);
            script().progress = EngineProgress{5, 150000, c.millis, 42, current, 3};
        }
        UCISession session;
        std::vector<std::string> replies =
            untilBestMove(session, {"position startpos", "go depth 3"});
        ASSERT_GE(replies.size(), 2u);
        replies.resize(replies.size() - 2);  // the iteration's info line and the bestmove
        EXPECT_EQ(replies, c.lines);
        session.finish();
    }
}

}  // namespace
}  // namespace kestrion
