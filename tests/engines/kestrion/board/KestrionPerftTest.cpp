// Engine perft against the published counts of the six standard positions, directly and
// through kestrion-dev, and divide --engine against the model's divide.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "engines/kestrion/EngineTestSupport.h"
#include "engines/kestrion/board/KestrionPerft.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using test::engineFromFen;
using test::EnginePosition;
using test::runProgram;

struct PerftCase {
    const char* name;
    const char* fen;
    // Published leaf counts for depths 1, 2, 3, ...
    std::vector<std::uint64_t> nodes;
    // Deepest depth that stays within a few seconds in the sanitizer build.
    int testDepth;
};

// Test names and failure messages show the position's name rather than its bytes.
void PrintTo(const PerftCase& c, std::ostream* out) { *out << c.name; }

const PerftCase kPositions[] = {
    {"start",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {20, 400, 8902, 197281, 4865609},
     5},
    {"kiwipete",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     {48, 2039, 97862, 4085603},
     4},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}, 5},
    {"promotions",
     "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
     {6, 264, 9467, 422333},
     4},
    {"talkchess",
     "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
     {44, 1486, 62379, 2103487},
     4},
    {"middlegame",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {46, 2079, 89890, 3894594},
     4},
};

class KestrionPerftPositions : public ::testing::TestWithParam<PerftCase> {};

TEST_P(KestrionPerftPositions, PublishedCounts) {
    const PerftCase& c = GetParam();
    KestrionPerft perft;
    EnginePosition position = engineFromFen(c.fen);
    const KestrionBoardArray before = position.board;
    EXPECT_EQ(perft.perft(position.board, position.colour, 0), 1u);
    for (int depth = 1; depth <= c.testDepth; ++depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        EXPECT_EQ(perft.perft(position.board, position.colour, depth), c.nodes[depth - 1]);
        EXPECT_EQ(position.board, before);
    }
}

INSTANTIATE_TEST_SUITE_P(StandardPositions, KestrionPerftPositions, ::testing::ValuesIn(kPositions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KestrionPerft, DevClientEnginePerft) {
    for (const PerftCase& c : kPositions) {
        SCOPED_TRACE(c.name);
        const int depth = c.testDepth - 2;
        const auto result =
            runProgram("kestrion-dev", {"perft", "--engine", c.fen, std::to_string(depth)});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "nodes " + std::to_string(c.nodes[depth - 1]) + "\n");
    }
}

// Same lines in the same order as the model's divide: both generate square by square from a1
// with the same piece order, so the engine's root order is the model's.
TEST(KestrionPerft, DevClientEngineDivideMatchesModelDivide) {
    for (const PerftCase& c : kPositions) {
        SCOPED_TRACE(c.name);
        const auto engine = runProgram("kestrion-dev", {"divide", "--engine", c.fen, "2"});
        const auto model = runProgram("kestrion-dev", {"divide", c.fen, "2"});
        EXPECT_EQ(engine.exitCode, 0) << engine.err;
        EXPECT_EQ(engine.out, model.out);
        EXPECT_NE(engine.out.find("\nnodes " + std::to_string(c.nodes[1]) + "\n"),
                  std::string::npos);
    }
    const auto start = runProgram("kestrion-dev", {"divide", "--engine", kPositions[0].fen, "1"});
    EXPECT_EQ(start.out.substr(0, 14), "b1a3 1\nb1c3 1\n");
    const auto promotions =
        runProgram("kestrion-dev", {"divide", "--engine", "4k3/1P5K/8/8/8/8/8/8 w - - 0 1", "1"});
    EXPECT_EQ(promotions.out.substr(0, 32), "b7b8n 1\nb7b8q 1\nb7b8r 1\nb7b8b 1\n");
}

TEST(KestrionPerft, DevClientRejectsBadInput) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"missing depth", {"perft", "--engine", kPositions[0].fen}},
        {"bad depth", {"divide", "--engine", kPositions[0].fen, "x"}},
        {"short fen", {"perft", "--engine", "8/8/8/8/8/8/8/8 w", "1"}},
        {"no kings", {"perft", "--engine", "8/8/8/8/8/8/8/8 w - - 0 1", "1"}},
        {"legal has no engine form", {"legal", "--engine", kPositions[0].fen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runProgram("kestrion-dev", c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.empty());
        EXPECT_EQ(result.err.rfind("kestrion-dev: ", 0), 0u) << result.err;
    }
    const auto depthZero =
        runProgram("kestrion-dev", {"divide", "--engine", kPositions[0].fen, "0"});
    EXPECT_EQ(depthZero.out, "nodes 1\n");
}

}  // namespace
}  // namespace kestrion
