// Kestrion Pro's bitboard board: perft against the published counts, the incremental key and
// undo against a position built from scratch, the legality test of single moves against the
// generator, and FEN input it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "engines/EngineException.h"
#include "engines/kestrion/board/KestrionPerftPositions.h"
#include "engines/pro/ProMoveGen.h"
#include "engines/pro/ProPosition.h"
#include "support/TestSupport.h"

namespace kestrion {

void PrintTo(const KestrionPerftPosition& c, std::ostream* out);

// Inside the engine's namespace: its names (Move among them) come before the game model's.
namespace pro {
namespace {

// Deeper in the release build than the model's own perft tests can go: this board is the
// fast one.
constexpr std::uint64_t kProTestLeaves = 20000000;

const std::vector<KestrionPerftPosition>& kProPositions = KestrionPerftPositions::getAll();

class ProPerftRows : public ::testing::TestWithParam<KestrionPerftPosition> {};

TEST_P(ProPerftRows, PublishedCountsAndTheBoardComesBackUnchanged) {
    const KestrionPerftPosition& c = GetParam();
    Position position = Position::fromFen(c.fen);
    const std::string before = position.toFen();
    const std::uint64_t key = position.key();
    EXPECT_EQ(perft(position, 0), 1u);
    for (int depth = 1; depth <= c.getDepthWithin(kProTestLeaves); ++depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        EXPECT_EQ(perft(position, depth), c.nodes[depth - 1]);
        EXPECT_EQ(position.toFen(), before);
        EXPECT_EQ(position.key(), key);
    }
}

INSTANTIATE_TEST_SUITE_P(StandardPositions, ProPerftRows, ::testing::ValuesIn(kProPositions),
                         [](const auto& info) { return std::string(info.param.name); });

// Walks the tree three plies deep: after every move the incremental key equals the one of the
// same position read from its FEN, the check test agrees with the move's, the noisy and quiet
// moves divide the legal ones, and a move is legal by the single-move test exactly when the
// generator gives it.
void walk(Position& position, int depth) {
    MoveList all, noisy, quiet;
    generateMoves(position, all);
    generateMoves(position, noisy, GenType::NOISY);
    generateMoves(position, quiet, GenType::QUIET);
    std::multiset<Move> parts(noisy.begin(), noisy.end());
    parts.insert(quiet.begin(), quiet.end());
    ASSERT_EQ(parts, std::multiset<Move>(all.begin(), all.end())) << position.toFen();
    for (const Move move : noisy) ASSERT_TRUE(position.isNoisy(move)) << moveText(move);
    for (const Move move : quiet) ASSERT_FALSE(position.isNoisy(move)) << moveText(move);
    const std::set<Move> legal(all.begin(), all.end());
    // Every move of every kind, at the root and the next ply (the leaves would cost too much).
    for (int from = 0; from < 64 && depth > 0; ++from) {
        for (int to = 0; to < 64; ++to) {
            for (int kind = NORMAL; kind <= CASTLING; ++kind) {
                const Move move = makeMove(from, to, kind, kind == PROMOTION ? QUEEN : KNIGHT);
                ASSERT_EQ(position.isLegal(move), legal.count(move) == 1)
                    << position.toFen() << " " << moveText(move) << " kind " << kind;
            }
        }
    }
    if (depth == 0) return;
    const Position::CheckInfo info = position.checkInfo();
    for (const Move move : all) {
        Undo undo;
        const bool check = position.givesCheck(move);
        ASSERT_EQ(position.givesCheck(move, info), check) << moveText(move);
        position.makeMove(move, undo);
        ASSERT_EQ(position.key(), position.computeKey()) << moveText(move);
        ASSERT_EQ(position.key(), Position::fromFen(position.toFen()).key()) << position.toFen();
        ASSERT_EQ(position.inCheck(), check) << moveText(move);
        walk(position, depth - 1);
        position.unmakeMove(move, undo);
    }
}

TEST(ProPosition, KeysChecksAndSingleMoveLegalityAgreeWithTheGenerator) {
    for (const char* fen : {
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
             "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
             // En passant that would uncover a check along the rank.
             "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1",
             // Knight and bishop moves that uncover a check, or give one, or both.
             "3k4/8/8/1B6/3N4/8/8/3RK3 w - - 0 1",
         }) {
        SCOPED_TRACE(fen);
        Position position = Position::fromFen(fen);
        walk(position, 2);
    }
}

TEST(ProPosition, FenRoundTripKeepsOnlyACapturableEnPassantSquare) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        // Nothing can take on e3, so the square is no part of the position.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
        // Rights whose king or rook is gone are dropped; counters may be left out.
        {"4k3/8/8/8/8/8/8/4K2R w KQ -", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Position::fromFen(c.in).toFen(), c.out) << c.in;
}

TEST(ProPosition, BadFenIsRefusedWithTheReason) {
    for (const char* fen : {
             "",
             "8/8/8/8/8/8/8/8 w - - 0 1",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
             "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",
             "4k3/8/8/8/8/8/8/4K3 x - - 0 1",
             "4k3/8/8/8/8/8/8/4K3 w - e5 0 1",
             "4k3/8/8/8/8/8/8/4K3 w - - x 1",
             "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
             // The side not to move stands in check.
             "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",
         }) {
        SCOPED_TRACE(fen);
        try {
            Position::fromFen(fen);
            ADD_FAILURE() << "accepted";
        } catch (const EngineException& e) {
            EXPECT_NE(std::string(e.what()).find(fen), std::string::npos) << e.what();
        }
    }
}

TEST(ProPosition, DevClientCountsOnTheProBoard) {
    for (const KestrionPerftPosition& c : kProPositions) {
        SCOPED_TRACE(c.name);
        const int depth = std::max(1, c.getDepthWithin(kProTestLeaves) - 1);
        const auto perftRun = test::runProgram(
            "kestrion-dev", {"perft", "--engine", "pro", c.fen, std::to_string(depth)});
        EXPECT_EQ(perftRun.exitCode, 0) << perftRun.err;
        EXPECT_EQ(perftRun.out, "nodes " + std::to_string(c.nodes[depth - 1]) + "\n");
        const auto divide =
            test::runProgram("kestrion-dev", {"divide", "--engine", "pro", c.fen, "2"});
        EXPECT_NE(divide.out.find("\nnodes " + std::to_string(c.nodes[1]) + "\n"),
                  std::string::npos)
            << divide.out;
    }
    const auto unknown =
        test::runProgram("kestrion-dev", {"perft", "--engine", "nope", kProPositions[0].fen, "1"});
    EXPECT_EQ(unknown.exitCode, 2);
}

}  // namespace
}  // namespace pro
}  // namespace kestrion
