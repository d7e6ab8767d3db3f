// The second engine's search through the engine contract on one thread: mates with their
// distance, the draws it must see (repetition, fifty moves, dead material) and the same
// result on every run.
#include <gtest/gtest.h>

#include <string>

#include "engines/pro/ProEngineTestSupport.h"
#include "engines/pro/ProSearch.h"
#include "engines/pro/ProTranspositionTable.h"

namespace kestrion {
namespace {

using test::coordinates;
using test::proSearch;
using test::proSettings;

TEST(ProSearchTest, MatesAreFoundWithTheirDistance) {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
        const char* move;
        int score;
    };
    const Case cases[] = {
        {"back-rank mate in one", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 3, "d1d8",
         MATE_SCORE - 1},
        {"mate in two by a knight sacrifice",
         "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 5, "d5f6",
         MATE_SCORE - 3},
        {"Black mates in three", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
         7, "f8c5", MATE_SCORE - 5},
        {"mated after the only move", "k7/8/1K6/8/8/8/8/7R b - - 0 1", 4, "a8b8",
         -(MATE_SCORE - 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineResult result = proSearch(c.fen, proSettings(c.depth, 1));
        EXPECT_EQ(coordinates(result.getSelectedMove()), c.move);
        EXPECT_EQ(result.getSelectedMove().getScore(), c.score);
    }
}

TEST(ProSearchTest, DrawsAreScoredZero) {
    struct Case {
        const char* name;
        const char* fen;
        const char* playedPGN;
        int depth;
    };
    const Case cases[] = {
        // A queen and a rook down, White checks for ever: repetition on the search path.
        {"perpetual check", "7k/3Q2p1/8/8/8/7K/r7/q7 w - - 0 1", "", 8},
        // King and knight cannot mate.
        {"dead material", "8/8/4k3/8/8/3NK3/8/8 w - - 0 1", "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineResult result = proSearch(c.fen, proSettings(c.depth, 1), c.playedPGN);
        EXPECT_EQ(result.getSelectedMove().getScore(), 0);
    }
}

// White gave its queen away and then moved its knight back and forth: going back to g1 once
// more repeats a position of the game, a draw that the search prefers to being a queen down.
// Without the game's moves the same position offers no such way out.
TEST(ProSearchTest, RepetitionOfTheGamesPositionsIsADraw) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/8/4P3/5N2/PPPP1PPP/RNB1KB1R w KQkq - 6 7";
    const std::string played = "1.e4 e5 2.Qh5 Nc6 3.Qxe5+ Nxe5 4.Nf3 Nc6 5.Ng1 Ne5 6.Nf3 Nc6";
    const EngineResult withGame = proSearch(fen, proSettings(5, 1), played);
    EXPECT_EQ(coordinates(withGame.getSelectedMove()), "f3g1");
    EXPECT_EQ(withGame.getSelectedMove().getScore(), 0);
    const EngineResult withoutGame = proSearch(fen, proSettings(5, 1), "");
    EXPECT_LT(withoutGame.getSelectedMove().getScore(), -500);
}

// A queen up but 99 half-moves without a capture or pawn move: no move can keep the game
// from being drawn, so every line scores 0. With a fresh count the queen counts.
TEST(ProSearchTest, FiftyMoveRuleIsADraw) {
    struct Case {
        int halfMoves;
        bool drawn;
    };
    for (const Case c : {Case{99, true}, Case{0, false}}) {
        SCOPED_TRACE(c.halfMoves);
        ProTranspositionTable table(1);
        ProSearchShared shared;
        shared.table = &table;
        const pro::Position position = pro::Position::fromFen("4k3/8/8/8/8/8/8/Q3K3 w - - " +
                                                              std::to_string(c.halfMoves) + " 1");
        pro::MoveList moves;
        pro::generateMoves(position, moves);
        ProSearch search(shared, position, {moves.begin(), moves.end()}, 0);
        ASSERT_TRUE(search.searchIteration(4));
        const int score = search.getRootMoves().front().score;
        if (c.drawn) {
            EXPECT_EQ(score, 0);
        } else {
            EXPECT_GT(score, 500);
        }
    }
}

// One thread searches the same tree every time: same move, score and node count.
TEST(ProSearchTest, OneThreadIsDeterministic) {
    const char* fen = "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1";
    const EngineResult first = proSearch(fen, proSettings(6, 1));
    const EngineResult second = proSearch(fen, proSettings(6, 1));
    EXPECT_EQ(first.getNodes(), second.getNodes());
    EXPECT_EQ(coordinates(first.getSelectedMove()), coordinates(second.getSelectedMove()));
    EXPECT_EQ(first.getSelectedMove().getScore(), second.getSelectedMove().getScore());
    EXPECT_EQ(first.getDepth(), 6);
}

}  // namespace
}  // namespace kestrion
