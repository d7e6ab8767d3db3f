// The analysis of a whole game without the window: scripted engines that give chosen scores
// and lines, the evaluations they yield, the glyphs, variations and [%eval] texts written from
// them, and a cancel in the middle of a search.
// Like every window test, it runs in test_desktop, which ThreadSanitizer runs as a whole.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <map>
#include <thread>

#include "clients/desktop/controller/GameAnalysis.h"
#include "clients/desktop/controller/GameAnnotator.h"
#include "clients/desktop/controller/GuiDispatcher.h"
#include "clients/desktop/gui/analysis/EvalGraph.h"
#include "engines/Engine.h"
#include "engines/EngineException.h"
#include "model/board/Board.h"
#include "model/move/Score.h"
#include "model/pgn/PgnGame.h"
#include "model/pgn/PgnGameReader.h"

namespace kestrion {
namespace {

using GameAnnotator::Judgement;

// The side to move's score and best line (coordinates, "e2e4") for each position, by the
// number of moves played to it; a position it has no line for fails the search.
struct Script {
    int score = 0;
    std::vector<std::string> line;
};

class ScriptedEngine : public Engine {
public:
    explicit ScriptedEngine(std::map<std::size_t, Script> script) : script_(std::move(script)) {}
    std::string getEngineName() const override { return "Scripted"; }
    EngineResult computeNextMove(const SearchRequest& request, const Game&) override {
        const auto found = script_.find(request.moves.size());
        if (found == script_.end()) throw EngineException("No script for this position");
        MoveInput::ScoreTree tree;
        for (const std::string& move : found->second.line) {
            tree.push_back(std::make_shared<MoveInput>(move.substr(0, 2), move.substr(2, 2)));
        }
        MoveInput best(*tree.front());
        best.setScore(found->second.score);
        best.setScoreTree(tree);
        return EngineResult(best, {best}, 1, "", 1, 0, 1, 1);
    }

private:
    std::map<std::size_t, Script> script_;
};

// Searches until it is stopped, and says when it has begun.
class EndlessEngine : public Engine {
public:
    std::string getEngineName() const override { return "Endless"; }
    EngineResult computeNextMove(const SearchRequest&, const Game&) override {
        started.store(true);
        while (isRunning()) std::this_thread::yield();
        MoveInput best("e2", "e4");
        best.setScore(0);
        return EngineResult(best, {best}, 1, "", 1, 0, 1, 1);
    }
    std::atomic<bool> started{false};
};

PgnGame readGame(const std::string& text) { return PgnGameReader(text).readGame(); }

// Runs the analysis to its end and returns the evaluations, or the failure's message.
struct Outcome {
    std::vector<PositionEvaluation> evaluations;
    std::string failure;
};

Outcome analyse(const PgnGame& game, std::shared_ptr<Engine> engine) {
    GuiDispatcher dispatcher;
    Outcome outcome;
    bool done = false;
    GameAnalysis::Callbacks callbacks{[&](std::size_t index, const PositionEvaluation& evaluation) {
                                          EXPECT_EQ(index, outcome.evaluations.size());
                                          outcome.evaluations.push_back(evaluation);
                                      },
                                      [&] { done = true; },
                                      [&](const std::string& message) {
                                          outcome.failure = message;
                                          done = true;
                                      }};
    GameAnalysis analysis(dispatcher, std::move(engine),
                          GameAnalysis::positionsOf(game, EngineSettings(), {}),
                          std::move(callbacks));
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    return outcome;
}

TEST(GameAnnotatorTest, EvaluationTextsAndJudgements) {
    struct Text {
        int score;
        const char* text;
    };
    const Text texts[] = {{35, "0.35"},
                          {-120, "-1.20"},
                          {0, "0.00"},
                          {MATE_SCORE - 5, "#3"},
                          {-(MATE_SCORE - 3), "#-2"},
                          {MATE_SCORE, "#0"}};
    for (const Text& row : texts) EXPECT_EQ(GameAnnotator::evalText(row.score), row.text);

    struct Case {
        const char* what;
        int before;
        int after;
        int mover;
        Judgement expected;
    };
    const Case cases[] = {
        {"a small loss", 30, 0, COLOR_WHITE, Judgement::NONE},
        {"White gives 60", 100, 40, COLOR_WHITE, Judgement::INACCURACY},
        {"Black gives 110", -50, 60, COLOR_BLACK, Judgement::MISTAKE},
        {"Black gains", 50, -60, COLOR_BLACK, Judgement::NONE},
        {"White drops a piece", 20, -300, COLOR_WHITE, Judgement::BLUNDER},
        {"beyond the cap only the cap counts", 1500, 900, COLOR_WHITE, Judgement::MISTAKE},
        {"a longer mate is no loss", MATE_SCORE - 5, MATE_SCORE - 9, COLOR_WHITE, Judgement::NONE},
        {"walking into mate", -100, MATE_SCORE - 3, COLOR_BLACK, Judgement::BLUNDER},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(GameAnnotator::judge(row.before, row.after, row.mover, {}), row.expected);
    }
}

// The engine's scores, from the side to move, for 1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6? 4. Qxf7#:
// 2. Qh5 gives 60 (2. Nf3 was better), 3... Nf6 walks into mate (3... g6 was better) but keeps
// the glyph the file gave it, and the mate itself is scored without the engine.
TEST(GameAnalysisTest, ScriptedScoresBecomeEvaluationsGlyphsAndVariations) {
    PgnGame game = readGame("1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6? 4. Qxf7# 1-0\n");
    auto engine = std::make_shared<ScriptedEngine>(
        std::map<std::size_t, Script>{{0, {30, {"e2e4"}}},
                                      {1, {-25, {"e7e5"}}},
                                      {2, {40, {"g1f3", "b8c6"}}},
                                      {3, {20, {"b8c6"}}},
                                      {4, {-10, {"f1c4"}}},
                                      {5, {10, {"g7g6", "h5f3"}}},
                                      {6, {MATE_SCORE - 1, {"h5f7"}}}});
    const Outcome outcome = analyse(game, engine);
    ASSERT_EQ(outcome.failure, "");
    ASSERT_EQ(outcome.evaluations.size(), 8u);

    std::vector<PgnNode*> line;
    for (const PgnNode* node : game.getMainLine()) line.push_back(const_cast<PgnNode*>(node));
    GameAnnotator::Tally tally{};
    for (std::size_t ply = 1; ply < line.size(); ++ply) {
        const Judgement judgement = GameAnnotator::annotateMove(
            game, *line[ply], outcome.evaluations[ply - 1], outcome.evaluations[ply], {});
        if (judgement != Judgement::NONE) {
            ++tally[line[ply]->getColor() == COLOR_WHITE ? 0 : 1][static_cast<int>(judgement) - 1];
        }
    }

    struct Expected {
        const char* eval;
        std::vector<int> nags;
        std::vector<std::string> variation;
    };
    const Expected expected[] = {
        {"0.25", {}, {}},  {"0.40", {}, {}},  {"-0.20", {6}, {"Nf3", "Nc6"}},
        {"-0.10", {}, {}}, {"-0.10", {}, {}}, {"#1", {2}, {"g6", "Qf3"}},
        {"#0", {}, {}}};
    for (std::size_t ply = 1; ply < line.size(); ++ply) {
        SCOPED_TRACE(line[ply]->getSan());
        const PgnNode& node = *line[ply];
        const Expected& want = expected[ply - 1];
        const PgnCommand* eval = node.getCommentAfter().findCommand("eval");
        ASSERT_NE(eval, nullptr);
        EXPECT_EQ(eval->getValue(), want.eval);
        EXPECT_EQ(node.getNags(), want.nags);
        std::vector<std::string> variation;
        const auto& siblings = node.getParent()->getChildren();
        if (siblings.size() > 1) {
            for (const PgnNode* at = siblings[1].get(); at != nullptr; at = at->next()) {
                variation.push_back(at->getSan());
            }
        }
        EXPECT_EQ(variation, want.variation);
        // Read back from the comment as it was written.
        EXPECT_EQ(GameAnnotator::evaluationOf(node), outcome.evaluations[ply].whiteScore);
    }
    const GameAnnotator::Tally want{{{1, 0, 0}, {0, 0, 1}}};
    EXPECT_EQ(tally, want);
}

// Evaluations as another program writes them: the graph's points come from any game's comments.
TEST(GameAnalysisTest, TheGraphReadsTheEvaluationsOfAGameFromAFile) {
    const PgnGame game = readGame(
        "1. e4 {[%eval 0.3] good} e5 {[%clk 0:01:00] [%eval #-3]} 2. Qh5 $4 {[%eval -2.5]} Nc6 "
        "3. Bc4 Nf6 {[%eval #2]} 4. Qxf7# {[%eval #0]} 1-0\n");
    int lastPly = 0;
    const std::vector<EvalGraph::Point> expected = {{1, 30, 0},
                                                    {2, -(MATE_SCORE - 5), 0},
                                                    {3, -250, 4},
                                                    {6, MATE_SCORE - 3, 0},
                                                    {7, MATE_SCORE, 0}};
    EXPECT_EQ(EvalGraph::pointsOf(game, lastPly), expected);
    EXPECT_EQ(lastPly, 7);
}

TEST(GameAnalysisTest, PositionsOfGamesWithoutMovesOrWithoutLegalMoves) {
    struct Case {
        const char* what;
        const char* pgn;
        std::vector<std::optional<int>> finalScores;
    };
    const Case cases[] = {
        {"no moves", "*\n", {std::nullopt}},
        {"a mate at the end",
         "1. f3 e5 2. g4 Qh4# 0-1\n",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, -MATE_SCORE}},
        {"a stalemate from the start",
         "[SetUp \"1\"]\n[FEN \"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\"]\n\n*\n",
         {0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const std::vector<GameAnalysis::Position> positions =
            GameAnalysis::positionsOf(readGame(row.pgn), EngineSettings(), {4, 300});
        std::vector<std::optional<int>> finals;
        for (const GameAnalysis::Position& position : positions) {
            finals.push_back(position.finalScore);
            EXPECT_EQ(position.request.getSettings()->getInt(EngineSettings::FIXED_DEPTH), 4);
            EXPECT_EQ(position.request.clock.moveTimeMillis, 300);
        }
        EXPECT_EQ(finals, row.finalScores);
    }
    // The start position alone is evaluated: there is no move to judge.
    const Outcome outcome = analyse(
        readGame("*\n"),
        std::make_shared<ScriptedEngine>(std::map<std::size_t, Script>{{0, {15, {"d2d4"}}}}));
    ASSERT_EQ(outcome.evaluations.size(), 1u);
    EXPECT_EQ(outcome.evaluations[0].whiteScore, 15);
}

TEST(GameAnalysisTest, AnEngineThatFailsEndsTheAnalysisWithItsReason) {
    const Outcome outcome = analyse(
        readGame("1. e4 e5 *\n"),
        std::make_shared<ScriptedEngine>(std::map<std::size_t, Script>{{0, {0, {"e2e4"}}}}));
    EXPECT_EQ(outcome.evaluations.size(), 1u);
    EXPECT_EQ(outcome.failure, "No script for this position");
}

TEST(GameAnalysisTest, ACancelStopsTheSearchAndNothingIsDeliveredAfterIt) {
    GuiDispatcher dispatcher;
    auto engine = std::make_shared<EndlessEngine>();
    int delivered = 0;
    GameAnalysis::Callbacks callbacks{[&](std::size_t, const PositionEvaluation&) { ++delivered; },
                                      [&] { ++delivered; },
                                      [&](const std::string&) { ++delivered; }};
    {
        GameAnalysis analysis(
            dispatcher, engine,
            GameAnalysis::positionsOf(readGame("1. e4 e5 *\n"), EngineSettings(), {}),
            std::move(callbacks));
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine->started.load(); }, 30000));
        analysis.cancel();
        EXPECT_TRUE(analysis.isCancelled());
    }
    // The thread has ended with the object; whatever it posted is dropped.
    QCoreApplication::processEvents();
    dispatcher.drain();
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(engine->isSearching());
}

}  // namespace
}  // namespace kestrion
