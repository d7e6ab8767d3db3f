/*
 * Pins down how a board stores its squares, reads and writes FEN fields, carries out moves and
 * refuses bad input. Squares are indexed as rank * 10 + file + 10 with both counted from 1, so e4
 * is 40 + 5 + 10 = 55, and a border surrounds the 64 playing squares. Entry 120, behind the
 * squares, holds the en-passant square or -1. A board is built from the placement field alone;
 * setFenCastlings and setFenEpField supply the other fields afterwards, before a test moves or
 * writes them back.
 */
#include <gtest/gtest.h>

#include "model/board/Board.h"
#include "model/board/BoardException.h"
#include "model/board/BoardTools.h"
#include "model/move/MoveInput.h"

namespace kestrion {
namespace {

// getFieldIndex reads the first two characters, takes the file letter in either case and ignores
// what follows. It does not check that the rank lies on the board: a9 gives 101 and a0 gives 11,
// both border squares.
TEST(BoardToolsTest, SquareNamesAndIndices) {
    struct Case {
        const char* name;
        int index;
    };
    for (const Case& c :
         {Case{"e4", 55}, Case{"E4", 55}, Case{"e4xyz", 55}, Case{"a1", 21}, Case{"h1", 28},
          Case{"a8", 91}, Case{"h8", 98}, Case{"a9", 101}, Case{"a0", 11}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoardTools::getFieldIndex(c.name), c.index);
    }
    EXPECT_EQ(BoardTools::getFieldName(55), "e4");
    EXPECT_EQ(BoardTools::getFieldName(98), "h8");
}

TEST(BoardToolsTest, BadNamesAreRefusedWithTheirMessages) {
    try {
        BoardTools::getFieldIndex("z4");
        FAIL();
    } catch (const BoardException& e) {
        EXPECT_STREQ(e.what(), "Unknown collumn! (square name \"z4\")");
    }
    try {
        BoardTools::getFieldIndex("ex");
        FAIL();
    } catch (const BoardException& e) {
        EXPECT_STREQ(e.what(), "Unknown row! (square name \"ex\")");
        // The refusal has to carry the underlying error along as its cause; throwing the message
        // alone would fail here.
        EXPECT_TRUE(e.getCause());
    }
    // These are well-formed names of border squares. getFieldIndex turns a9 and a0 into indices,
    // so code that needs a real square has to ask getPlayingFieldIndex, which refuses them.
    for (const char* name : {"a9", "a0", "h9"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(BoardTools::getPlayingFieldIndex(name), BoardException);
    }
    EXPECT_EQ(BoardTools::getPieceCodeByDescription("q"), PIECE_QUEEN);
    EXPECT_EQ(BoardTools::getPieceDescriptionByCode(PIECE_PAWN), "p");
}

TEST(BoardTest, StartPositionQueries) {
    const Board board;
    EXPECT_EQ(board.getTotalMaterialCount(), 32);
    EXPECT_EQ(board.getKingField(OWNER_WHITE), 25);
    EXPECT_EQ(board.getKingField(OWNER_BLACK), 95);
    // The answer -1 covers both an empty square (55) and a border square (0), so getPiece alone
    // cannot tell the two apart.
    EXPECT_EQ(board.getPiece(55), -1);
    EXPECT_EQ(board.getPiece(0), -1);
    EXPECT_EQ(board.getEnPassantField(), -1);
    // A missing king is reported as -1 and not as an error, so callers have to check before using
    // the result as an index.
    EXPECT_EQ(Board("8/8/8/8/8/8/8/8").getKingField(OWNER_WHITE), -1);
    // There is no owner value for an empty square: the query throws, so callers need to know that
    // the square is occupied.
    try {
        (void)board.getPieceOwner(55);
        FAIL();
    } catch (const BoardException& e) {
        EXPECT_STREQ(e.what(), "Unknown Owner: 55");
    }
    try {
        Board::invertOwner(5);
        FAIL();
    } catch (const BoardException& e) {
        EXPECT_STREQ(e.what(), "Unknown owner: 5");
    }
    EXPECT_THROW((void)board.isOpponentField(55, 3), BoardException);
}

TEST(BoardTest, NothingReadsOutsideTheArray) {
    const Board board;
    // 120 is the edge case: the array does have that entry, but it holds the en-passant square and
    // must not be readable as a piece.
    for (int sq : {-1, -1000, 120, 121, 5000}) {
        SCOPED_TRACE(sq);
        EXPECT_THROW((void)board.getPiece(sq), BoardException);
        EXPECT_THROW((void)board.isEmptyField(sq), BoardException);
    }
    Board copy = board;
    EXPECT_THROW(copy.alterMove(MoveInput("e2", "e9")), BoardException);
    EXPECT_THROW(copy.placePiece("i1", OWNER_WHITE, PIECE_ROOK), BoardException);
    // A refused call may leave no trace. If e2 were cleared before e9 was refused, the copy would
    // differ from the original here.
    EXPECT_EQ(copy, board);
}

TEST(BoardTest, AlterMoveByKind) {
    struct Case {
        const char* placement;
        const char* castling;
        const char* from;
        const char* to;
        int promotion;
        std::vector<std::pair<int, int>> expected;  // square -> code; 120 is the en-passant entry
    };
    // In the first row e2e4 empties 35, fills 55 and stores 45, the skipped square e3, in entry
    // 120. Castling is given as the king's move and brings the rook along: e1g1 also takes it from
    // 28 to 26. The last row captures on b1 and promotes in the same move. Squares left empty read
    // 0x402 in each row.
    const std::vector<Case> cases = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
         "KQkq",
         "e2",
         "e4",
         0,
         {{35, 0x402}, {55, 0xA06}, {120, 45}}},
        {"r3k2r/8/8/8/8/8/8/R3K2R",
         "KQkq",
         "e1",
         "g1",
         0,
         {{25, 0x402}, {28, 0x402}, {27, 0x816}, {26, 0x906}, {120, -1}}},
        {"r3k2r/8/8/8/8/8/8/R3K2R",
         "KQkq",
         "e8",
         "c8",
         0,
         {{95, 0x402}, {91, 0x402}, {93, 0x81A}, {94, 0x90A}}},
        {"4k3/P7/8/8/8/8/8/4K3", "-", "a7", "a8", PIECE_QUEEN, {{81, 0x402}, {91, 0x826}}},
        {"4k3/8/8/8/8/8/p7/1N2K3", "-", "a2", "b1", PIECE_KNIGHT, {{31, 0x402}, {22, 0x88A}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + c.to);
        Board board(c.placement);
        board.setFenCastlings(c.castling);
        board.alterMove(MoveInput(c.from, c.to, c.promotion));
        for (const auto& [sq, code] : c.expected) EXPECT_EQ(board.getBoardArray()[sq], code) << sq;
    }
}

// The capturing pawn lands on e6 (75) while the captured one stands on e5 (65), so clearing the
// target square is not enough. The capture also has to reset the en-passant entry.
TEST(BoardTest, EnPassantCaptureRemovesThePawnAndCloneIsDeep) {
    Board board("4k3/8/8/3Pp3/8/8/8/4K3");
    board.setFenEpField("e6");
    // Taken before the move and read after it: if the clone shared its squares with the board, the
    // pawn on e5 would be gone from both.
    const Board before = board.clone();
    board.alterMove(MoveInput("d5", "e6"));
    EXPECT_TRUE(board.isEmptyField(65));  // e5
    EXPECT_EQ(board.getPiece(75), PIECE_PAWN);
    EXPECT_EQ(board.getEnPassantField(), -1);
    EXPECT_EQ(before.getPiece(65), PIECE_PAWN);
}

TEST(BoardFenTest, PlacementRoundTripsAndSetsPawnMovedBits) {
    const std::string placement = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1";
    EXPECT_EQ(Board(placement).getFENPosition(), placement);
    EXPECT_EQ(Board().getFENPosition(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    // A FEN does not say whether a pawn has moved, so the reader derives it from the rank: a white
    // pawn on e3 must have moved, one on e2 has not.
    const Board pawns("4k3/8/8/8/8/4P3/4P3/4K3");
    EXPECT_TRUE(pawns.isMovedField(45));   // e3
    EXPECT_FALSE(pawns.isMovedField(35));  // e2
}

TEST(BoardFenTest, CastlingAndEnPassantFields) {
    struct Case {
        const char* placement;
        const char* castling;
        const char* written;
    };
    // A right is written back only if king and rook of that colour stand on their home squares.
    // With a black rook on h1, KQkq loses its K and comes out as Qkq.
    for (const Case& c :
         {Case{"r3k2r/8/8/8/8/8/8/R3K2R", "KQkq", "KQkq"},
          Case{"r3k2r/8/8/8/8/8/8/R3K2R", "Kq", "Kq"}, Case{"r3k2r/8/8/8/8/8/8/R3K2R", "-", "-"},
          Case{"8/8/8/8/8/8/8/8", "KQkq", "-"}, Case{"r3k2r/8/8/8/8/8/8/R3K2r", "KQkq", "Qkq"}}) {
        SCOPED_TRACE(std::string(c.placement) + " " + c.castling);
        Board board(c.placement);
        board.setFenCastlings(c.castling);
        EXPECT_EQ(board.getFENCastling(), c.written);
    }
    Board board;
    EXPECT_EQ(board.getFENEnPassant(), "-");
    // The board accepts e3 although no pawn stands on e4; it refuses only what names no playing
    // square. Whether a pawn can really have skipped the square is checked when a Game is built
    // from a FEN.
    board.setFenEpField("e3");
    EXPECT_EQ(board.getFENEnPassant(), "e3");
    EXPECT_THROW(board.setFenEpField("e9"), BoardException);
    EXPECT_THROW(board.setFenEpField("x3"), BoardException);
}

TEST(BoardFenTest, MalformedPlacementsAreRefused) {
    // There must be exactly eight ranks, each adding up to exactly eight squares. "44" is a valid
    // rank, but "8p" and "7K1" both come to nine, and "7" falls one short.
    for (const char* placement :
         {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8",
          "rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "9/8/8/8/8/8/8/8", "44/8/8/8/8/8/8/8p",
          "rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "8/8/8/8/8/8/8", "7/8/8/8/8/8/8/8", "",
          "k7/8/8/8/8/8/8/7K1"}) {
        SCOPED_TRACE(placement);
        EXPECT_THROW(Board{std::string(placement)}, BoardException);
    }
}

// The rule holds for both colours on both ranks, so a white pawn on rank 1 is refused just like a
// black one.
TEST(BoardFenTest, PawnsOnTheFirstOrLastRankAreRefusedNamingTheRank) {
    struct Case {
        const char* placement;
        const char* rank;
    };
    for (const Case& c :
         {Case{"4k3/8/8/8/8/8/8/P3K3", "rank 1"}, Case{"4k3/8/8/8/8/8/8/p3K3", "rank 1"},
          Case{"3pk3/8/8/8/8/8/8/4K3", "rank 8"}, Case{"4k2P/8/8/8/8/8/8/4K3", "rank 8"}}) {
        SCOPED_TRACE(c.placement);
        try {
            Board board{std::string(c.placement)};
            ADD_FAILURE() << "accepted";
        } catch (const BoardException& e) {
            // The searched text includes the rank, so an error of the right type that names the
            // wrong rank still fails.
            EXPECT_NE(std::string(e.what()).find(std::string("a pawn on ") + c.rank),
                      std::string::npos)
                << e.what();
        }
    }
    // Pawns on every rank between stay welcome.
    EXPECT_NO_THROW(Board{std::string("4k3/p7/1p6/2p5/3P4/4P3/5P2/4K3")});
}

}  // namespace
}  // namespace kestrion
