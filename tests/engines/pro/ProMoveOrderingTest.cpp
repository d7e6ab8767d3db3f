// The static exchange on a table of positions, each worked out by hand with the exchange
// values pawn 100, knight and bishop 300, rook 500, queen 900; and the picker's order when it
// leaves out quiet moves for the search.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engines/pro/ProMoveOrdering.h"

namespace kestrion {
namespace {

TEST(ProMoveOrderingTest, StaticExchangeOfCaptures) {
    struct Case {
        const char* name;
        const char* fen;
        const char* move;
        int value;
    };
    const Case cases[] = {
        {"undefended pawn", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},
        {"pawn for pawn", "4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},
        {"queen for a defended pawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -800},
        {"knight for a defended pawn", "4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", -200},
        {"rook, then the pawn back", "4k3/8/2p5/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -300},
        {"second rook behind the first", "3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},
        {"Black takes a hanging rook", "4k3/8/8/8/8/8/r7/R3K3 b - - 0 1", "a2a1", 500},
        {"Black wins the exchange", "4k3/8/8/8/3b4/8/1R6/2K5 b - - 0 1", "d4b2", 200},
        {"a quiet move onto an attacked square", "4k3/8/4r3/8/8/8/2B5/4K3 w - - 0 1", "c2e4", -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pro::Position position = pro::Position::fromFen(c.fen);
        pro::Move move = pro::NO_MOVE;
        for (int from = 0; from < 64; ++from) {
            for (int to = 0; to < 64; ++to) {
                for (int kind : {pro::NORMAL, pro::EN_PASSANT}) {
                    const pro::Move candidate = pro::makeMove(from, to, kind);
                    if (pro::moveText(candidate) == c.move && position.isLegal(candidate)) {
                        move = candidate;
                    }
                }
            }
        }
        ASSERT_NE(move, pro::NO_MOVE);
        EXPECT_EQ(ProMoveOrdering::staticExchange(position, move), c.value);
    }
}

// Told at any point to leave out quiet moves without check, the picker hands out the moves it
// would have handed out anyway, in the same order, less exactly those; each left-out move is
// counted before the next move handed out (or before the end), as the search counts it.
TEST(ProMoveOrderingTest, LeavingOutQuietMovesKeepsTheOrderAndCountsThemInPlace) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    };
    int dropped = 0;
    int keptChecks = 0;
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const pro::Position position = pro::Position::fromFen(fen);
        // Some history, and killers, so that the quiet moves are not in generation order.
        auto ordering = std::make_unique<ProMoveOrdering>();
        pro::MoveList quiets;
        pro::generateMoves(position, quiets, pro::GenType::QUIET);
        for (int i = 0; i < quiets.size; i += 3) {
            ordering->rewardQuiet(position, quiets[i], pro::NO_MOVE, 0, 1 + i % 5, nullptr, 0);
        }
        const auto picker = [&] {
            return ProMovePicker(position, *ordering, pro::NO_MOVE, 0, pro::NO_MOVE,
                                 position.checkers());
        };
        std::vector<pro::Move> all;
        ProMovePicker plain = picker();
        for (pro::Move move = plain.next(); move != pro::NO_MOVE; move = plain.next()) {
            all.push_back(move);
        }
        const auto leftOut = [&](pro::Move move) {
            return !position.isNoisy(move) && !position.givesCheck(move);
        };
        for (std::size_t from = 0; from <= all.size(); ++from) {
            SCOPED_TRACE(from);
            ProMovePicker filtered = picker();
            std::size_t expected = 0;
            for (;;) {
                if (expected == from) filtered.leaveOutQuietsWithoutCheck(pro::NO_MOVE);
                int skipped = 0;
                while (expected >= from && expected < all.size() && leftOut(all[expected])) {
                    ++skipped;
                    ++expected;
                }
                const pro::Move move = filtered.next();
                EXPECT_EQ(filtered.takeLeftOut(), skipped);
                dropped += skipped;
                if (expected == all.size()) {
                    EXPECT_EQ(move, pro::NO_MOVE);
                    break;
                }
                ASSERT_EQ(move, all[expected]);
                if (expected >= from && !position.isNoisy(move)) ++keptChecks;
                ++expected;
            }
        }
    }
    // The positions have both kinds of quiet move.
    EXPECT_GT(dropped, 0);
    EXPECT_GT(keptChecks, 0);
}

}  // namespace
}  // namespace kestrion
