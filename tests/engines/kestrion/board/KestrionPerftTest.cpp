// Engine perft against the published counts of the perft positions, directly and
// through kestrion-dev, and divide --engine against the model's divide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "engines/kestrion/EngineTestSupport.h"
#include "engines/kestrion/board/KestrionPerft.h"
#include "engines/kestrion/board/KestrionPerftPositions.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using test::engineFromFen;
using test::EnginePosition;
using test::runProgram;

}  // namespace

// Test names and failure messages show the position's name rather than its bytes.
void PrintTo(const KestrionPerftPosition& c, std::ostream* out) { *out << c.name; }

namespace {

// The deepest depth of a position whose tree stays within a few seconds in the sanitizer
// build.
constexpr std::uint64_t kTestLeaves = 5000000;

const std::vector<KestrionPerftPosition>& kPositions = KestrionPerftPositions::getAll();

class KestrionPerftRows : public ::testing::TestWithParam<KestrionPerftPosition> {};

TEST_P(KestrionPerftRows, PublishedCounts) {
    const KestrionPerftPosition& c = GetParam();
    KestrionPerft perft;
    EnginePosition position = engineFromFen(c.fen);
    const KestrionBoardArray before = position.board;
    EXPECT_EQ(perft.perft(position.board, position.colour, 0), 1u);
    for (int depth = 1; depth <= c.getDepthWithin(kTestLeaves); ++depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        EXPECT_EQ(perft.perft(position.board, position.colour, depth), c.nodes[depth - 1]);
        EXPECT_EQ(position.board, before);
    }
}

INSTANTIATE_TEST_SUITE_P(StandardPositions, KestrionPerftRows, ::testing::ValuesIn(kPositions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KestrionPerft, DevClientEnginePerft) {
    for (const KestrionPerftPosition& c : kPositions) {
        SCOPED_TRACE(c.name);
        const int depth = std::max(1, c.getDepthWithin(kTestLeaves) - 2);
        const auto result =
            runProgram("kestrion-dev", {"perft", "--engine", c.fen, std::to_string(depth)});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "nodes " + std::to_string(c.nodes[depth - 1]) + "\n");
    }
}

// Same lines in the same order as the model's divide: both generate square by square from a1
// with the same piece order, so the engine's root order is the model's.
TEST(KestrionPerft, DevClientEngineDivideMatchesModelDivide) {
    for (const KestrionPerftPosition& c : kPositions) {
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
