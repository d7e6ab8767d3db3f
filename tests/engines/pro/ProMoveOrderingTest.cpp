// The static exchange on a table of positions, each worked out by hand with the exchange
// values pawn 100, knight and bishop 300, rook 500, queen 900.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestrion
