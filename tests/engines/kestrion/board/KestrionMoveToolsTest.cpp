// Finding engine moves by their SAN text, and converting engine moves into move inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/kestrion/EngineTestSupport.h"
#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionMoveTools.h"
#include "model/game/GameException.h"

namespace kestrion {
namespace {

using test::engineFromFen;
using KB = KestrionBoard;

std::vector<KestrionMove> legalMoves(const std::string& fen) {
    test::EnginePosition position = engineFromFen(fen);
    return KB::generateLegalMovesList(position.board, position.colour);
}

// Each text denotes exactly one legal move of its position: plain, capturing, disambiguated
// by file, rank or square, promoting, castling, with check and mate signs.
TEST(KestrionMoveTools, FindsTheMoveATextDenotes) {
    struct Case {
        const char* fen;
        const char* san;
        const char* expected;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", "e2e4"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", "exd5", "e4d5"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3", "g1f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "NF3", "g1f3"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", "b1d2"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nfd2", "f3d2"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nf3d2", "f3d2"},
        {"3k4/8/8/R7/8/8/8/R3K3 w - - 0 1", "R1a3", "a1a3"},
        {"3k4/8/8/R7/8/8/8/R3K3 w - - 0 1", "R5a3", "a5a3"},
        {"3k4/8/8/8/7Q/8/8/K6Q w - - 0 1", "Qh4e1", "h4e1"},
        {"3k4/8/8/8/7Q/8/8/K6Q w - - 0 1", "Q1e1", "h1e1"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q", "e7e8q"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=q", "e7e8q"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=N+", "e7e8n"},
        {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=N+", "e7d8n"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O", "e1g1"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O-O+", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "O-O-O", "e8c8"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Pe4", "e2e4"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "Ra8#", "a1a8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.san) + " in " + c.fen);
        std::vector<KestrionMove> moves = legalMoves(c.fen);
        KestrionMove& found = KestrionMoveTools::findMove(c.san, moves);
        EXPECT_EQ(found.getCoordinateText(), c.expected);
        EXPECT_GE(&found, moves.data());  // the record itself, not a copy
        EXPECT_LT(&found, moves.data() + moves.size());
    }
}

TEST(KestrionMoveTools, RefusesTextsThatDenoteNoOrSeveralMoves) {
    struct Case {
        const char* fen;
        const char* san;
        const char* message;
    };
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const Case cases[] = {
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8", "No unique move found. 4 oldmove: e8"},
        {"3k4/8/8/8/7Q/8/8/K6Q w - - 0 1", "Qe1", "No unique move found. 2 oldmove: Qe1"},
        {start, "nf3", "No unique move found. 0 oldmove: nf3"},
        {start, "Nf4", "No unique move found. 0 oldmove: Nf4"},
        {start, "e5", "No unique move found. 0 oldmove: e5"},
        {start, "Nf3!", "No unique move found. 0 oldmove: Nf3!"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2", "No unique move found. 2 oldmove: Nd2"},
        {start, "", "No unique move found. 0 oldmove: "},
        {start, "+", "No unique move found. 0 oldmove: +"},
        {start, "O-O", "Castling short move not found"},
        {start, "O-O-O", "Castling long move not found"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "0-0", "No unique move found. 0 oldmove: 0-0"},
        // Unknown piece and promotion letters.
        {start, "Xe4", "No unique move found. 0 oldmove: Xe4"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=X", "No unique move found. 0 oldmove: e8=X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.san);
        std::vector<KestrionMove> moves = legalMoves(c.fen);
        try {
            KestrionMoveTools::findMove(c.san, moves);
            ADD_FAILURE() << "found a move";
        } catch (const GameIllegalMoveException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(KestrionMoveConversion, MoveInputs) {
    KestrionMove move;
    move.set(31, 21, PIECE_PAWN, PIECE_QUEEN);  // a2a1=Q
    move.score = 120;
    move.scoreDepth = 4;
    const MoveInput plain = move.convertToMoveInput();
    EXPECT_EQ(plain.getFrom(), "a2");
    EXPECT_EQ(plain.getTo(), "a1");
    EXPECT_EQ(plain.getPromotion(), PIECE_QUEEN);
    EXPECT_FALSE(plain.isScored());
    EXPECT_EQ(plain.getScore(), -1);
    EXPECT_EQ(plain.getScoreDepth(), -1);
    const MoveInput scored = move.convertToScoredMoveInput();
    EXPECT_TRUE(scored.isScored());
    EXPECT_EQ(scored.getScore(), 120);
    EXPECT_EQ(scored.getScoreDepth(), 4);
    EXPECT_EQ(scored.getPromotion(), PIECE_QUEEN);

    move.set(35, 55, PIECE_PAWN, PIECE_PAWN, 45);
    EXPECT_EQ(move.convertToMoveInput().getPromotion(), 0);
    EXPECT_EQ(move.getFromSquareName(), "e2");
    EXPECT_EQ(move.getToSquareName(), "e4");
    EXPECT_EQ(move.getCoordinateText(), "e2e4");
    EXPECT_EQ(move.convertToScoredMoveInput().getScore(), 0);  // set() cleared the score
}

TEST(KestrionMoveRecord, SetResetAndCompare) {
    KestrionMove move;
    EXPECT_FALSE(move.valid);
    EXPECT_EQ(move.from, -1);
    EXPECT_EQ(move.backupEpTakenField, 0);
    move.set(25, 27, PIECE_KING);
    move.castlingType = KestrionMove::CASTLING_SHORT;
    move.capture = true;
    move.orderingScore = 7;
    EXPECT_TRUE(move.valid);
    EXPECT_EQ(move.promotion, PIECE_KING);
    EXPECT_EQ(move.leavingEnPassantField, -1);
    EXPECT_TRUE(move.isCastlingShort());
    move.reset();
    EXPECT_TRUE(move.valid);  // reset leaves validity to the list
    EXPECT_EQ(move.from, -1);
    EXPECT_EQ(move.castlingType, KestrionMove::CASTLING_NONE);
    EXPECT_FALSE(move.capture);
    EXPECT_EQ(move.orderingScore, 0);

    KestrionMove better;
    better.score = 50;
    KestrionMove worse;
    worse.score = -50;
    EXPECT_EQ(better.compareTo(&worse), -1);
    EXPECT_EQ(worse.compareTo(&better), 1);
    EXPECT_EQ(better.compareTo(&better), 0);
    EXPECT_EQ(better.compareTo(nullptr), 1);
}

}  // namespace
}  // namespace kestrion
