#include <gtest/gtest.h>

#include "model/GameTestSupport.h"
#include "model/game/GameException.h"
#include "model/move/MoveException.h"
#include "model/move/MoveTools.h"
#include "model/move/Score.h"

namespace kestrion {
namespace {

// SAN of the move given in coordinates, converted in the position of the FEN.
std::string sanOf(const std::string& fen, const std::string& from, const std::string& to,
                  int promotion = 0) {
    const Game game(fen);
    return MoveTools::convertToMove(game.getCurrentColorToMove(), game.getCurrentBoard(),
                                    MoveInput(from, to, promotion))
        .getSanDescription();
}

TEST(SanWritingTest, TableOfCases) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int promotion;
        const char* san;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1", "d2", 0, "Nbd2"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3", "d2", 0, "Nfd2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1", "a3", 0, "R1a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5", "a3", 0, "R5a3"},
        {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h4", "e1", 0, "Qh4e1"},
        {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "e4", "e1", 0, "Qee1"},
        {"2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1", "h1", "e1", 0, "Q1e1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", 0, "exd6"},
        {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, "exd5"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2", "e4", 0, "e4"},
        {"2k5/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", PIECE_QUEEN, "e8=Q+"},
        {"3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "d8", PIECE_KNIGHT, "exd8=N"},
        {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1", "h5", "f7", 0,
         "Qxf7#"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1", "c1", 0, "O-O-O"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", 0, "O-O+"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", 0, "O-O"},
        {"5k2/8/8/8/8/8/4N3/4K2R w K - 0 1", "e2", "d4", 0, "Nd4"},  // pinned twin ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(sanOf(c.fen, c.from, c.to, c.promotion), c.san);
    }
}

TEST(SanReadingTest, FindsTheOneMoveMeant) {
    const Game game("2k5/8/8/8/4Q2Q/8/8/K6Q w - - 0 1");
    const std::vector<Move> moves = game.getCurrentLegalMoves();
    EXPECT_EQ(MoveTools::findMoveBySan(moves, "Qh4e1").getFrom(), "h4");
    EXPECT_EQ(MoveTools::findMoveBySan(moves, "Q1e1").getFrom(), "h1");
    EXPECT_EQ(MoveTools::findMoveBySan(moves, "Qee1+").getFrom(), "e4");

    const Game knights("4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1");
    for (const char* san : {"Nbd2", "Nb1d2", "Nb1-d2"}) {
        SCOPED_TRACE(san);
        if (std::string(san) == "Nb1-d2") {
            EXPECT_THROW(MoveTools::findMoveBySan(knights.getCurrentLegalMoves(), san),
                         GameIllegalMoveException);
        } else {
            EXPECT_EQ(MoveTools::findMoveBySan(knights.getCurrentLegalMoves(), san).getFrom(),
                      "b1");
        }
    }

    const Game promotion("2k5/4P3/8/8/8/8/8/4K3 w - - 0 1");
    const std::vector<Move> promotions = promotion.getCurrentLegalMoves();
    for (const char* san : {"e8=Q", "e8=q", "e8=Q+"}) {
        SCOPED_TRACE(san);
        EXPECT_EQ(MoveTools::findMoveBySan(promotions, san).getPromotion(), PIECE_QUEEN);
    }
    try {
        MoveTools::findMoveBySan(promotions, "e8");
        FAIL();
    } catch (const GameIllegalMoveException& e) {
        EXPECT_STREQ(e.what(), "No unique move found. 4 oldmove: e8");
    }
}

TEST(SanReadingTest, UnreadableTextsAreRefused) {
    const std::vector<Move> start = Game(Board(), COLOR_WHITE).getCurrentLegalMoves();
    EXPECT_THROW(MoveTools::findMoveBySan(start, "O-O"), GameIllegalMoveException);
    EXPECT_THROW(MoveTools::findMoveBySan(start, "0-0"), GameIllegalMoveException);
    for (const char* san : {"", "e", "+", "=Q", "xe4", "Zf3", "e8=X"}) {
        SCOPED_TRACE(san);
        EXPECT_THROW(MoveTools::findMoveBySan(start, san), MoveException);
    }
}

TEST(MoveDumpTest, ScoreTexts) {
    struct Case {
        const char* san;
        bool scored;
        int score;
        const char* dump;
    };
    for (const Case& c : {Case{"Nf3", true, 35, "Nf3   Score: 35"},
                          Case{"Qxf7#", true, MATE_SCORE - 1, "Qxf7# Mates"},
                          Case{"Qh4e1+", true, -(MATE_SCORE - 9), "Qh4e1+Mate in 9"},
                          Case{"exd8=Q+", false, 0, "exd8=Q"},
                          Case{"e4", true, -(MATE_BOUND - 1), "e4    Score: -98999"}}) {
        SCOPED_TRACE(c.san);
        Move move("e2", "e4", PIECE_PAWN, 0, c.scored, c.score, 3, {}, false, false, false, false,
                  false);
        move.setSanDescription(c.san);
        EXPECT_EQ(MoveTools::getMoveDump(move), c.dump);
    }
}

TEST(MoveConversionTest, ScoreTreeIsConvertedUpToItsDepth) {
    MoveInput input("e2", "e4");
    input.setScore(20);
    input.setScoreDepth(2);
    input.setScoreTree({std::make_shared<MoveInput>("e2", "e4"),
                        std::make_shared<MoveInput>("e7", "e5"),
                        std::make_shared<MoveInput>("g1", "f3")});
    const Move move = MoveTools::convertToMove(COLOR_WHITE, Board(), input);
    ASSERT_EQ(move.getScoreTree().size(), 3u);
    EXPECT_FALSE(move.getScoreTree()[2]);
    EXPECT_EQ(move.getScoreTree()[1]->getSanDescription(), "e5");
    EXPECT_EQ(MoveTools::getMoveTreeDump(move), "e4     e5    ");
    EXPECT_EQ(MoveTools::getMovesDump({move, move}), "e4    Score: 20\ne4    Score: 20\n");

    // An entry that is no legal move there ends the line; the move itself still converts.
    input.setScoreDepth(3);
    input.setScoreTree({std::make_shared<MoveInput>("e2", "e4"),
                        std::make_shared<MoveInput>("e2", "e4"),
                        std::make_shared<MoveInput>("g1", "f3")});
    const Move cut = MoveTools::convertToMove(COLOR_WHITE, Board(), input);
    EXPECT_EQ(cut.getSanDescription(), "e4");
    ASSERT_EQ(cut.getScoreTree().size(), 3u);
    EXPECT_TRUE(cut.getScoreTree()[0]);
    EXPECT_FALSE(cut.getScoreTree()[1]);
    EXPECT_FALSE(cut.getScoreTree()[2]);
}

}  // namespace
}  // namespace kestrion
