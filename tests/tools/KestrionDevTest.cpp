// The developer client against the published perft counts of the six standard test positions,
// at depths that finish in seconds under the sanitizers (deeper counts: see the README).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TestSupport.h"

namespace kestrion {
namespace {

using test::runProgram;

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct PerftCase {
    const char* fen;
    int depth;
    const char* nodes;
};

const PerftCase kPerftCases[] = {
    {kStart, 4, "197281"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, "97862"},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, "43238"},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, "9467"},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, "62379"},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, "89890"},
};

TEST(KestrionDevTest, PerftMatchesPublishedCounts) {
    for (const PerftCase& c : kPerftCases) {
        SCOPED_TRACE(c.fen);
        const auto result = runProgram("kestrion-dev", {"perft", c.fen, std::to_string(c.depth)});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, std::string("nodes ") + c.nodes + "\n");
    }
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
        {},
        {"perft"},
        {"perft", kStart},
        {"perft", kStart, "x"},
        {"perft", kStart, "-1"},
        {"perft", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "1"},
        {"perft", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "1"},
        {"perft", "8/8/8/8/8/8/8/8 w - - 0 1", "1"},
        {"legal", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1"},
        {"frobnicate", kStart},
        {"search", kStart},
        {"search", kStart, "--depth", "3", "--time", "5"},
        {"search", kStart, "--time", "30x"},
        {"search", kStart, "--depth", "0"},
        {"bench", "--workers", "3"},
        {"bench", "--depth"},
        {"legal", "4k3/8/8/8/8/8/8/P3K3 w - - 0 1"},
        {"pgn"},
        {"pgn", "/nonexistent/games.pgn"},
        {"pgn", "/"},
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

// What the reader and the writer make of a file: each game as the program saves it, one empty
// line between games. A game set up from a FEN is numbered on from it, and the result read
// stays with the game.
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
