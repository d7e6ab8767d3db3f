// The developer client against the published perft counts of the perft positions, at depths
// that finish in seconds under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engines/kestrion/board/KestrionPerftPositions.h"
#include "engines/list/BuiltInEngines.h"
#include "engines/pro/ProEvaluation.h"
#include "model/move/Score.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using test::runProgram;

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(KestrionDevTest, PerftMatchesPublishedCounts) {
    for (const KestrionPerftPosition& position : KestrionPerftPositions::getAll()) {
        SCOPED_TRACE(position.name);
        const int depth = position.getDepthWithin(200000);
        const auto result =
            runProgram("kestrion-dev", {"perft", position.fen, std::to_string(depth)});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "nodes " + std::to_string(position.getNodes(depth)) + "\n");
    }
}

// The signature recorded in bench/signature.txt for a depth, on the lines that start with
// `prefix` ("depth D signature N" for the program's engine, "pro depth D ..." for Kestrion Pro).
std::string recordedSignature(const std::string& prefix, int depth) {
    std::ifstream file(std::string(KESTRION_FIXTURES_DIR) + "/../../bench/signature.txt");
    std::string recorded;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::istringstream words(line.substr(prefix.size()));
        std::string depthWord, signatureWord, count;
        int lineDepth = 0;
        if (words >> depthWord >> lineDepth >> signatureWord >> count && depthWord == "depth" &&
            lineDepth == depth && signatureWord == "signature") {
            recorded = count;
        }
    }
    return recorded;
}

// The one-worker bench of an engine at a shallow depth against its recorded signature: a
// changed search shows as a changed node count. For the program's engine depth 3 is the first
// with quiescence searches.
TEST(KestrionDevTest, BenchSignaturesMatchTheRecordedOnes) {
    struct Case {
        const char* engine;
        const char* prefix;
        int depth;
    };
    for (const Case& c : {Case{"kestrion", "", 3}, Case{"Kestrion Pro 1.0", "pro ", 5}}) {
        SCOPED_TRACE(c.engine);
        const std::string recorded = recordedSignature(c.prefix, c.depth);
        ASSERT_FALSE(recorded.empty()) << "no signature recorded for depth " << c.depth;
        const auto result = runProgram("kestrion-dev", {"bench", "--depth", std::to_string(c.depth),
                                                        "--workers", "1", "--engine", c.engine});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const size_t last = result.out.rfind("\nsignature ");
        ASSERT_NE(last, std::string::npos) << result.out;
        EXPECT_EQ(result.out.substr(last + 1), "signature " + recorded + "\n") << result.out;
    }
}

// The position with the most legal moves known is searched like any other: the engine
// finds White's mate in one among its 218 moves.
TEST(KestrionDevTest, SearchOfTheMostMovesPositionGivesAMove) {
    const auto result = runProgram(
        "kestrion-dev",
        {"search", KestrionPerftPositions::get("maxmoves").fen, "--depth", "2", "--workers", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind("depth 2\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find(" score " + std::to_string(MATE_SCORE - 1) + "\n"), std::string::npos)
        << result.out;
}

TEST(KestrionDevTest, DivideListsRootMovesInOrderThenTheTotal) {
    const auto result =
        runProgram("kestrion-dev", {"divide", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "e1f1 5\ne1d1 5\ne1e2 5\ne1f2 5\ne1d2 5\n"
              "a7a8n 5\na7a8q 3\na7a8r 3\na7a8b 5\nnodes 41\n");
}

TEST(KestrionDevTest, LegalPrintsCoordinatesAndSan) {
    const auto result = runProgram("kestrion-dev", {"legal", kStart});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::string first, last, line;
    std::getline(lines, first);
    int count = 1;
    while (std::getline(lines, line)) {
        last = line;
        ++count;
    }
    EXPECT_EQ(count, 20);
    EXPECT_EQ(first, "b1a3 Na3");
    EXPECT_EQ(last, "h2h4 h4");
}

TEST(KestrionDevTest, BadInputGivesOneErrorLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"perft"},
        {"perft", kStart},
        {"perft", kStart, "x"},
        {"perft", kStart, "-1"},
        {"perft", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "1"},
        {"perft", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "1"},
        {"perft", "8/8/8/8/8/8/8/8 w - - 0 1", "1"},
        {"legal", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1"},
        {"search", kStart},
        {"search", kStart, "--depth", "3", "--time", "5"},
        {"search", kStart, "--time", "30x"},
        {"search", kStart, "--depth", "0"},
        {"bench", "--workers", "3"},
        {"bench", "--depth"},
        {"bench", "--engine", "stockfish"},
        {"legal", "4k3/8/8/8/8/8/8/P3K3 w - - 0 1"},
        {"pgn"},
        {"pgn", "/nonexistent/games.pgn"},
        {"pgn", "/"},
        {"engines", "pro"},
        {"pro-features", "x"},
        {"tune", "--games"},
        {"tune", "--games", "5"},
        {"tune", "--depth", "3"},
        {"tune", "--data", "/nonexistent/positions.tsv"},
        {"selfplay", "--iterations", "3"},
        {"selfplay", "--random-plies", "41"},
        {"tune", "--lambda", "101"},
        {"perft", "--engine", "pro", "8/8/8/8/8/8/8/8 w - - 0 1", "1"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " | ";
        SCOPED_TRACE(joined);
        const auto result = runProgram("kestrion-dev", args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// --help and --version answer on stdout; no command, or one it does not know, gets the same
// usage on stderr and status 2, after a line naming the unknown command.
TEST(KestrionDevTest, HelpVersionAndUnknownCommands) {
    const auto help = runProgram("kestrion-dev", {"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.err, "");
    ASSERT_EQ(help.out.rfind("usage: kestrion-dev COMMAND", 0), 0u) << help.out;
    for (const char* listed : {"perft", "bench", "engines", "--version"}) {
        EXPECT_NE(help.out.find(std::string("\n  ") + listed), std::string::npos) << listed;
    }
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"-h"}, 0, help.out, ""},
        {{"--version"}, 0, "kestrion-dev (Kestrion) 0.5\n", ""},
        {{}, 2, "", help.out},
        {{"frobnicate", kStart},
         2,
         "",
         "kestrion-dev: unknown command \"frobnicate\"\n" + help.out},
        {{"--depth", "3"}, 2, "", "kestrion-dev: unknown command \"--depth\"\n" + help.out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const auto result = runProgram("kestrion-dev", c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
}

// engines lists every built-in engine as "short name TAB display name TAB class name", and
// --engine takes any of the three: each names the same search, which differs between engines.
TEST(KestrionDevTest, EnginesAreListedAndChosenByAnyOfTheirNames) {
    const auto listed = runProgram("kestrion-dev", {"engines"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::string expected;
    for (const BuiltInEngine& engine : builtInEngines()) {
        expected += std::string(engine.shortName) + "\t" + std::string(engine.name) + "\t" +
                    std::string(engine.className) + "\n";
    }
    EXPECT_EQ(listed.out, expected);
    ASSERT_EQ(listed.out.rfind("kestrion\tKestrion Engine 0.5\t", 0), 0u) << listed.out;

    // The node count of a one-thread search identifies the engine that searched.
    const auto nodesOf = [](const std::string& name) {
        const auto result = runProgram(
            "kestrion-dev", {"search", kStart, "--depth", "3", "--workers", "1", "--engine", name});
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err;
        const std::size_t at = result.out.find("nodes ");
        return at == std::string::npos ? std::string()
                                       : result.out.substr(at, result.out.find('\n', at) - at);
    };
    std::vector<std::string> counts;
    for (const BuiltInEngine& engine : builtInEngines()) {
        SCOPED_TRACE(engine.shortName);
        const std::string count = nodesOf(std::string(engine.shortName));
        ASSERT_FALSE(count.empty());
        EXPECT_EQ(nodesOf(std::string(engine.name)), count);
        EXPECT_EQ(nodesOf(std::string(engine.className)), count);
        EXPECT_EQ(std::count(counts.begin(), counts.end(), count), 0) << count;
        counts.push_back(count);
    }

    const auto unknown = runProgram("kestrion-dev", {"bench", "--engine", "stockfish"});
    EXPECT_EQ(unknown.exitCode, 2);
    for (const BuiltInEngine& engine : builtInEngines()) {
        EXPECT_NE(unknown.err.find(std::string(engine.shortName)), std::string::npos)
            << unknown.err;
    }
}

// What the reader and the writer make of a file: each game as the program saves it, one empty
// line between games. A game set up from a FEN is numbered on from it, and the result read
// stays with the game.
// A small fit: the same arguments give the same report, which ends with a weight for every
// term of the evaluation.
TEST(KestrionDevTest, TuneFitsTheWeightsOnGamesItPlays) {
    const std::vector<std::string> args = {"tune", "--games",      "10", "--nodes",
                                           "300",  "--iterations", "20"};
    const auto first = runProgram("kestrion-dev", args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, runProgram("kestrion-dev", args).out);
    EXPECT_NE(first.out.find("held out"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("error after:"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("},  // PAWN_THREATS\n"), std::string::npos) << first.out;
}

// The two steps apart: the games written as positions with their results, and the fit read
// from that file into a weight file the evaluation can include. A bad line names its number.
TEST(KestrionDevTest, SelfPlayWritesPositionsThatTuneFitsFromTheFile) {
    const std::vector<std::string> args = {"selfplay", "--games", "10", "--nodes",
                                           "300",      "--seed",  "3"};
    const auto games = runProgram("kestrion-dev", args);
    ASSERT_EQ(games.exitCode, 0) << games.err;
    EXPECT_EQ(games.out, runProgram("kestrion-dev", args).out);
    std::istringstream lines(games.out);
    int count = 0;
    int lastGame = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        SCOPED_TRACE(line);
        std::istringstream fields(line);
        std::string fen, result, game, score;
        ASSERT_TRUE(std::getline(fields, fen, '\t') && std::getline(fields, result, '\t') &&
                    std::getline(fields, game, '\t') && std::getline(fields, score));
        EXPECT_TRUE(result == "1" || result == "0" || result == "0.5");
        EXPECT_LT(std::abs(std::stoi(score)), 30000);
        EXPECT_GE(std::stoi(game), lastGame);
        lastGame = std::stoi(game);
    }
    EXPECT_GT(count, 100);
    EXPECT_EQ(lastGame, 10);

    test::TempDir dir;
    const std::string data = (dir.path() / "positions.tsv").string();
    const std::string weights = (dir.path() / "weights.inc").string();
    std::ofstream(data) << games.out;
    const auto fit =
        runProgram("kestrion-dev", {"tune", "--data", data, "--iterations", "20", "--threads", "2",
                                    "--lambda", "50", "--out", weights});
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    EXPECT_NE(fit.out.find("error after:"), std::string::npos) << fit.out;
    std::ifstream in(weights);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(text.begin(), text.end(), '{'), ProEvaluation::FEATURE_COUNT);
    EXPECT_NE(text.find("},  // PIECE_SQUARE_KNIGHT_E4\n"), std::string::npos);
    EXPECT_NE(text.find("},  // KING_ATTACKS_15\n"), std::string::npos);

    std::ofstream(data, std::ios::app) << "8/8/8/8/8/8/8/K1k5 w - - 0 1\t2\t11\n";
    const auto bad = runProgram("kestrion-dev", {"tune", "--data", data});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(":" + std::to_string(count + 1) + ": a result is"), std::string::npos)
        << bad.err;
}

TEST(KestrionDevTest, PgnWritesEveryGameAsTheProgramSavesIt) {
    test::TempDir dir;
    const std::string file = (dir.path() / "games.pgn").string();
    std::ofstream(file) << "[Event \"Ending\"]\n[Site \"Club\"]\n[Date \"2024.05.06\"]\n"
                           "[Round \"1\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n"
                           "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 0 30\"]\n\n"
                           "30... Kd7 31. O-O 1-0\n\n"
                           "[Date \"2024.05.07\"]\n[White \"C\"]\n[Black \"D\"]\n"
                           "[Result \"1/2-1/2\"]\n\n1. f3 e5 {agreed} 1/2-1/2\n";
    const std::string expected =
        "[Event \"Ending\"]\n[Site \"Club\"]\n[Date \"2024.05.06\"]\n[Round \"1\"]\n"
        "[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n[SetUp \"1\"]\n"
        "[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 0 30\"]\n\n30...Kd7 31.O-O 1-0\n"
        "\n"
        "[Site \"?\"]\n[Date \"2024.05.07\"]\n[Round \"-\"]\n[White \"C\"]\n[Black \"D\"]\n"
        "[Result \"1/2-1/2\"]\n\n1.f3 e5 1/2-1/2\n";
    const auto result = runProgram("kestrion-dev", {"pgn", file});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");

    // The program's own text reads back to itself.
    const std::string again = (dir.path() / "again.pgn").string();
    std::ofstream(again) << result.out;
    EXPECT_EQ(runProgram("kestrion-dev", {"pgn", again}).out, expected);

    // A game that cannot be played: one line naming the file, nothing on stdout.
    const std::string illegal = (dir.path() / "illegal.pgn").string();
    std::ofstream(illegal) << "[White \"A\"]\n\n1.e4 e5 2.Ke3 *\n";
    const auto refused = runProgram("kestrion-dev", {"pgn", illegal});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_NE(refused.err.find(illegal), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace kestrion
