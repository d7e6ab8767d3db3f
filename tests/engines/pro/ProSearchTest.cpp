// The second engine's search through the engine contract on one thread: mates with their
// distance, the draws it must see (repetition, fifty moves, dead material) and the same
// result on every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/EngineException.h"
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
        int depth;
    };
    const Case cases[] = {
        // A queen and a rook down, White checks for ever: repetition on the search path.
        {"perpetual check", "7k/3Q2p1/8/8/8/7K/r7/q7 w - - 0 1", 8},
        // King and knight cannot mate.
        {"dead material", "8/8/4k3/8/8/3NK3/8/8 w - - 0 1", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineResult result = proSearch(c.fen, proSettings(c.depth, 1));
        EXPECT_EQ(result.getSelectedMove().getScore(), 0);
    }
}

// White gave its queen away and then moved its knight back and forth: going back to g1 once
// more repeats a position of the game, a draw that the search prefers to being a queen down.
// Without the game's moves the same position offers no such way out. The game's positions
// count whether it began at the start position or was set up (the request's start FEN), and
// whether or not the search may see the repetition on its own path.
TEST(ProSearchTest, RepetitionOfTheGamesPositionsIsADraw) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/8/4P3/5N2/PPPP1PPP/RNB1KB1R w KQkq - 6 7";
    const std::vector<std::string> played = {"e2e4", "e7e5", "d1h5", "b8c6", "h5e5", "c6e5",
                                             "g1f3", "e5c6", "f3g1", "c6e5", "g1f3", "e5c6"};
    // The same game set up after its fourth move (4.Nf3 to play, the queens traded off).
    const char* setUp = "r1bqkbnr/pppp1ppp/8/4n3/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 0 4";
    const std::vector<std::string> setUpPlayed(played.begin() + 6, played.end());
    struct Case {
        const char* name;
        const char* startFen;
        std::vector<std::string> moves;
        bool drawn;
    };
    const Case cases[] = {
        {"from the start", SearchRequest::START_FEN, played, true},
        {"from a set-up position", setUp, setUpPlayed, true},
        {"without the game", fen, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineResult result = proSearch(c.startFen, proSettings(5, 1), c.moves);
        if (c.drawn) {
            EXPECT_EQ(coordinates(result.getSelectedMove()), "f3g1");
            EXPECT_EQ(result.getSelectedMove().getScore(), 0);
        } else {
            EXPECT_LT(result.getSelectedMove().getScore(), -500);
        }
    }
}

// A request whose moves do not play is refused at the start with the move and the reason, and
// the engine searches nothing: a search without the game's history would miss its draws.
TEST(ProSearchTest, ARequestWhoseMovesDoNotPlayIsRefused) {
    struct Case {
        const char* name;
        const char* startFen;
        std::vector<std::string> moves;
        const char* message;  // the beginning of the engine's reason
    };
    const Case cases[] = {
        {"an illegal move",
         SearchRequest::START_FEN,
         {"e2e4", "e7e5", "e1e3"},
         "The search's move 3 \"e1e3\" does not play after "
         "\"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2\""},
        {"not a move",
         SearchRequest::START_FEN,
         {"e2e4", "Nf6"},
         "The search's move 2 \"Nf6\" is not a coordinate move"},
        {"a FEN that does not play",
         "8/8/8/8/8/8/8/8 w - - 0 1",
         {},
         "The search's start position does not play: \"8/8/8/8/8/8/8/8 w - - 0 1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = std::make_shared<ProEngine>();
        engine->setOpeningBook(nullptr);
        try {
            engine->startEngine(test::requestOf(c.startFen, proSettings(3, 1), c.moves));
            ADD_FAILURE() << "the request was taken";
        } catch (const EngineException& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
        }
        EXPECT_FALSE(engine->isSearching());
        EXPECT_FALSE(engine->getEngineResult().has_value());
    }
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
