/*
 * Checks move generation and the tests for check, mate and stalemate on whole positions. Expected
 * moves are written as coordinate texts: legalOf builds a Game from a FEN, hands its board and
 * side to move to the generator and converts the result, and contains looks up a single move in
 * it. Positions that a Game would refuse, such as those lacking a king, are built as bare boards
 * instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/GameTestSupport.h"
#include "model/board/Board.h"
#include "model/chess/Chess.h"
#include "model/chess/ChessException.h"
#include "model/chess/pieces/ChessPiece.h"

namespace kestrion {
namespace {

using test::coordinates;

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The generator receives only the board and a colour, so castling rights and the en-passant square
// from the FEN have to reach it inside the board.
std::vector<std::string> legalOf(const std::string& fen) {
    const Game game(fen);
    return coordinates(
        Chess::generateLegalMovesList(game.getCurrentBoard(), game.getCurrentColorToMove()));
}

// The lists are compared element by element, so the order counts: start squares ascend from b1 to
// h2, and a pawn's single step comes before its double step.
TEST(ChessTest, StartPositionMovesInGenerationOrder) {
    const std::vector<std::string> expected = {
        "b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
        "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(coordinates(Chess::generateLegalMovesList(Board(), COLOR_WHITE)), expected);
}

// The squares the king leaves, crosses and reaches must not be attacked, while b1 merely has to be
// empty for the rook to pass. A king otherwise steps one square at a time, so finding e1c1 or e1g1
// in the list can only mean castling.
TEST(ChessTest, CastlingThroughAttackedSquares) {
    struct Case {
        const char* fen;
        const char* move;
        bool legal;
    };
    for (const Case& c : {
             Case{"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},
             Case{"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},     // b1 attacked: allowed
             Case{"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},     // d1 attacked
             Case{"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},    // c1 attacked
             Case{"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},  // in check
             Case{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "e1c1", false},      // no right
             Case{"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "e1c1", false},     // b1 occupied
             Case{"4k3/8/8/8/8/8/8/4K2r w K - 0 1", "e1g1", false},      // rook of the other colour
             Case{"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
             Case{"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", "e1g1", false},  // f1 attacked
             Case{"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", true},
             Case{"r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", "e8g8", false},  // g8 attacked
         }) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(contains(legalOf(c.fen), c.move), c.legal);
    }
}

TEST(ChessTest, PromotionsInPieceOrder) {
    std::vector<std::string> promotions = legalOf("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    // rfind with position 0 matches only at the start of the text, so this drops the king's moves
    // and keeps those of the a7 pawn.
    std::erase_if(promotions, [](const std::string& m) { return m.rfind("a7", 0) != 0; });
    EXPECT_EQ(promotions, (std::vector<std::string>{"a7a8n", "a7a8q", "a7a8r", "a7a8b"}));
}

// Only the latest double step can be answered, here f7-f5. In the second position the capture
// takes both d5 and e5 off the rank at once and opens the line from the rook on h5 to the king on
// a5, although neither pawn is pinned by itself.
TEST(ChessTest, EnPassantAfterDoubleStep) {
    const Game game = test::gameAfter({"e4", "d5", "e5", "f5"});
    EXPECT_TRUE(contains(
        coordinates(Chess::generateLegalMovesList(game.getCurrentBoard(), COLOR_WHITE)), "e5f6"));
    // The same capture is illegal when it would expose the king along the rank.
    EXPECT_FALSE(contains(legalOf("8/8/8/K2Pp2r/8/8/8/7k w - e6 0 1"), "d5e6"));
}

// The knight on e2 shields its king from the rook on e7. The pseudo list follows only the way
// pieces move; the legal list also drops moves that leave the own king attacked.
TEST(ChessTest, PinnedPieceMovesArePseudoButNotLegal) {
    const Game game("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    const auto pseudo =
        coordinates(Chess::generatePseudoMoveList(game.getCurrentBoard(), OWNER_WHITE));
    EXPECT_TRUE(contains(pseudo, "e2c3"));
    EXPECT_FALSE(contains(legalOf("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1"), "e2c3"));
}

TEST(ChessTest, MateStalemateAndCheck) {
    const Game mate = test::gameAfter({"f3", "e5", "g4", "Qh4#"});
    EXPECT_TRUE(Chess::isMate(mate.getCurrentBoard(), COLOR_WHITE));
    // Mate and stalemate both mean having no legal move and differ only in the check, so a mated
    // side must not count as stalemated.
    EXPECT_FALSE(Chess::isStaleMate(mate.getCurrentBoard(), COLOR_WHITE));
    const Game stale("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_TRUE(Chess::isStaleMate(stale.getCurrentBoard(), COLOR_BLACK));
    EXPECT_FALSE(Chess::isInCheck(stale.getCurrentBoard(), COLOR_BLACK));
}

TEST(ChessTest, PositionsWithoutExactlyOneKingAreRefused) {
    for (const char* placement :
         {"8/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/8", "4k3/8/8/8/8/8/8/K3K3"}) {
        SCOPED_TRACE(placement);
        // Built outside the expectations because the board itself accepts these placements; the
        // kings are counted only when a chess question is asked.
        const Board board{std::string(placement)};
        // The colour asked about makes no difference: the first row has a white king, yet asking
        // for White's moves throws because the black one is missing.
        EXPECT_THROW(Chess::generateLegalMovesList(board, COLOR_WHITE), ChessException);
        EXPECT_THROW(Chess::isInCheck(board, COLOR_BLACK), ChessException);
    }
    EXPECT_THROW(ChessPiece::isKingAttacked(Board("8/8/8/8/8/8/8/8"), OWNER_WHITE), ChessException);
}

}  // namespace
}  // namespace kestrion
