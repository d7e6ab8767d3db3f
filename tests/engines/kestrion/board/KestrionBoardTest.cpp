// The engine board array: filling from the model, make/unmake and the incremental slots.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engines/kestrion/EngineTestSupport.h"
#include "engines/kestrion/ai/Evaluation.h"
#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionLegalityFilter.h"
#include "engines/kestrion/board/KestrionPerftPositions.h"

namespace kestrion {
namespace {

using test::engineFromFen;
using test::EnginePosition;
using test::findPseudoMove;
using KB = KestrionBoard;

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The key the board must hold after `plies` moves from a freshly filled board.
std::int64_t expectedKey(const KestrionBoardArray& board, int plies) {
    const std::int64_t key = KB::computeZobristKey(board);
    return plies % 2 == 1 ? key ^ KB::ZOBRIST_SIDE_TO_MOVE : key;
}

TEST(KestrionBoardFill, CopiesTheModelAndDerivesTheSlots) {
    KestrionBoardArray board{};
    KB::fillBoardArray(Board{}, board);
    const Board start;
    const Board::Array& model = start.getBoardArray();
    for (int i = 0; i < BOARD_ARRAY_SIZE; ++i) EXPECT_EQ(board[i], model[i]) << "entry " << i;
    EXPECT_EQ(board[KB::IDX_ENPASSANT_FIELD], -1);  // sign-extended
    EXPECT_EQ(board[KB::IDX_WHITE_KING], 25);
    EXPECT_EQ(board[KB::IDX_BLACK_KING], 95);
    EXPECT_EQ(board[KB::IDX_WHITE_MATERIAL], 3900);
    EXPECT_EQ(board[KB::IDX_BLACK_MATERIAL], 3900);
    EXPECT_EQ(board[KB::IDX_ZOBRIST_KEY], KB::computeZobristKey(board));
    EXPECT_NE(board[KB::IDX_ZOBRIST_KEY], 0);
    EXPECT_EQ(board[KB::IDX_WHITE_CASTELING], 0);
    EXPECT_EQ(board[KB::IDX_BLACK_CASTELING], 0);
}

// A board without kings (possible only when built by hand) must not keep the previous
// position's king squares, and the check test must not read outside the array for it.
TEST(KestrionBoardFill, PositionWithoutKingsHasNoKingSquare) {
    KestrionBoardArray board{};
    KB::fillBoardArray(Board{}, board);
    Board kingless(std::string("8/8/8/8/8/8/8/R7"));
    KB::fillBoardArray(kingless, board);
    EXPECT_EQ(board[KB::IDX_WHITE_KING], 0);
    EXPECT_EQ(board[KB::IDX_BLACK_KING], 0);
    EXPECT_FALSE(KB::isInCheck(board, OWNER_WHITE));
    EXPECT_FALSE(KB::isInCheck(board, OWNER_BLACK));
    EXPECT_EQ(board[KB::IDX_WHITE_MATERIAL], 500);
}

struct MoveCase {
    const char* name;
    const char* fen;
    const char* move;
};

// Every kind of move, for both colours where the kind differs by colour.
const MoveCase kMoveKinds[] = {
    {"quiet knight", kStart, "g1f3"},
    {"double step", kStart, "e2e4"},
    {"single step black", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "d7d6"},
    {"capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5"},
    {"capture black", "4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", "d5e4"},
    {"capture by the king", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2"},
    {"en passant white", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},
    {"en passant black", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3"},
    {"white short castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1"},
    {"white long castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1"},
    {"black short castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8"},
    {"black long castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8"},
    {"promotion knight", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n"},
    {"promotion queen", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q"},
    {"promotion rook", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8r"},
    {"promotion bishop", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8b"},
    {"capturing promotion knight", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n"},
    {"capturing promotion queen", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q"},
    {"capturing promotion rook", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8r"},
    {"capturing promotion bishop", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8b"},
    {"black capturing promotion", "4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1", "a2b1q"},
    {"black promotion", "4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1", "a2a1n"},
};

TEST(KestrionBoardMakeMove, UnmakeRestoresAllEntriesForEveryMoveKind) {
    for (const MoveCase& c : kMoveKinds) {
        SCOPED_TRACE(c.name);
        EnginePosition position = engineFromFen(c.fen);
        KestrionMove move = findPseudoMove(position, c.move);
        const KestrionBoardArray before = position.board;
        KB::makeMove(position.board, move, position.colour);
        EXPECT_NE(position.board, before);
        EXPECT_EQ(position.board[KB::IDX_ZOBRIST_KEY], expectedKey(position.board, 1));
        KB::unmakeMove(position.board, move);
        EXPECT_EQ(position.board, before);
    }
}

// The search scores some captures by their evaluation gain without making them, and fetches
// the table entry of a move's key before making it: both must be exactly what makeMove brings.
TEST(KestrionBoardMakeMove, PreviewsOfAMoveAreWhatMakingItBrings) {
    for (const MoveCase& c : kMoveKinds) {
        SCOPED_TRACE(c.name);
        EnginePosition position = engineFromFen(c.fen);
        KestrionMove move = findPseudoMove(position, c.move);
        if (move.castlingType != KestrionMove::CASTLING_NONE) continue;
        const int colour = position.colour;
        const int before = Evaluation::evaluatePosition(position.board, colour);
        const int gain = KB::getEvaluationGain(position.board, move, colour);
        const std::int64_t key = KB::getKeyAfter(position.board, move, colour);
        KB::makeMove(position.board, move, colour);
        EXPECT_EQ(gain, Evaluation::evaluatePosition(position.board, colour) - before);
        EXPECT_EQ(key, position.board[KB::IDX_ZOBRIST_KEY]);
    }
}

TEST(KestrionBoardMakeMove, DoubleStepMarksPawnAndEnPassantSquare) {
    EnginePosition position = engineFromFen(kStart);
    KestrionMove move = findPseudoMove(position, "e2e4");
    KB::makeMove(position.board, move, OWNER_WHITE);
    EXPECT_EQ(position.board[55], 0xA06);
    EXPECT_EQ(position.board[35], EMPTY_FIELD);
    EXPECT_EQ(position.board[KB::IDX_ENPASSANT_FIELD], 45);
    EXPECT_EQ(position.board[KB::IDX_WHITE_MATERIAL], 3900);
    EXPECT_FALSE(move.capture);
}

TEST(KestrionBoardMakeMove, PromotionsChangeMaterial) {
    struct Case {
        const char* move;
        int white;
        int black;
    };
    // White: pawn a7 (100); Black: rook b8 (500).
    const Case cases[] = {{"a7a8q", 900, 500},
                          {"a7a8n", 300, 500},
                          {"a7a8r", 500, 500},
                          {"a7b8q", 900, 0},
                          {"a7b8b", 300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        EnginePosition position = engineFromFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
        KestrionMove move = findPseudoMove(position, c.move);
        KB::makeMove(position.board, move, OWNER_WHITE);
        EXPECT_EQ(position.board[KB::IDX_WHITE_MATERIAL], c.white);
        EXPECT_EQ(position.board[KB::IDX_BLACK_MATERIAL], c.black);
        EXPECT_EQ(position.board[move.to] & PIECE_MASK, move.promotion);
        EXPECT_EQ(position.board[move.to] & FIELD_MOVED, FIELD_MOVED);
    }
}

TEST(KestrionBoardMakeMove, EnPassantRemovesTheTakenPawn) {
    EnginePosition position = engineFromFen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    KestrionMove move = findPseudoMove(position, "d4e3");
    KB::makeMove(position.board, move, OWNER_BLACK);
    EXPECT_EQ(position.board[55], EMPTY_FIELD);  // e4
    EXPECT_EQ(position.board[45] & (PIECE_PAWN | OWNER_BLACK), PIECE_PAWN | OWNER_BLACK);
    EXPECT_EQ(position.board[KB::IDX_WHITE_MATERIAL], 0);
    EXPECT_TRUE(move.capture);
}

TEST(KestrionBoardMakeMove, CastlingMovesKingAndRook) {
    struct Case {
        const char* fen;
        const char* move;
        int kingTo;
        int rookFrom;
        int rookTo;
        int kingSlot;
        int castledSlot;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 27, 28, 26, KB::IDX_WHITE_KING,
         KB::IDX_WHITE_CASTELING},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", 23, 21, 24, KB::IDX_WHITE_KING,
         KB::IDX_WHITE_CASTELING},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", 97, 98, 96, KB::IDX_BLACK_KING,
         KB::IDX_BLACK_CASTELING},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 93, 91, 94, KB::IDX_BLACK_KING,
         KB::IDX_BLACK_CASTELING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        EnginePosition position = engineFromFen(c.fen);
        position.board[KB::IDX_ENPASSANT_FIELD] = 44;  // must be cleared by the castling
        const std::int64_t rookCode = position.board[c.rookFrom];
        KestrionMove move = findPseudoMove(position, c.move);
        KB::makeMove(position.board, move, position.colour);
        EXPECT_EQ(position.board[c.kingTo], 0x812 + position.colour);
        EXPECT_EQ(position.board[move.from], EMPTY_FIELD);
        EXPECT_EQ(position.board[c.rookFrom], EMPTY_FIELD);
        EXPECT_EQ(position.board[c.rookTo], rookCode);
        EXPECT_EQ(position.board[c.kingSlot], c.kingTo);
        EXPECT_EQ(position.board[c.castledSlot], 1);
        EXPECT_EQ(position.board[KB::IDX_ENPASSANT_FIELD], -1);
        EXPECT_EQ(position.board[KB::IDX_ZOBRIST_KEY], expectedKey(position.board, 1));
    }
}

TEST(KestrionBoardMakeMove, KingCaptureIsFlaggedAndCostsNoMaterial) {
    // Not a legal position to reach, but the search makes pseudo-legal moves before testing.
    EnginePosition position = engineFromFen("8/8/8/8/8/8/3k4/4K3 w - - 0 1");
    KestrionMove move = findPseudoMove(position, "e1d2");
    KB::makeMove(position.board, move, OWNER_WHITE);
    EXPECT_TRUE(move.capture);
    EXPECT_EQ(position.board[KB::IDX_BLACK_MATERIAL], 0);
    EXPECT_EQ(position.board[KB::IDX_WHITE_KING], 34);
}

TEST(KestrionBoardMakeMove, MoveWithoutDoubleStepClearsEnPassantSquare) {
    EnginePosition position = engineFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    KestrionMove move = findPseudoMove(position, "e1f1");
    KB::makeMove(position.board, move, OWNER_WHITE);
    EXPECT_EQ(position.board[KB::IDX_ENPASSANT_FIELD], -1);
}

// Plays random legal moves from several positions, checking the key after every move, then
// takes them all back and expects the original board.
TEST(KestrionBoardZobrist, IncrementalKeyEqualsKeyFromScratch) {
    const char* fens[] = {
        kStart,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    std::mt19937 random(20240611);
    std::vector<KestrionMoveList> lists(60);
    for (const char* fen : fens) {
        for (int game = 0; game < 25; ++game) {
            SCOPED_TRACE(std::string(fen) + " game " + std::to_string(game));
            EnginePosition position = engineFromFen(fen);
            const KestrionBoardArray start = position.board;
            std::vector<KestrionMove*> played;
            int colour = position.colour;
            for (int ply = 0; ply < 60; ++ply) {
                KestrionMoveList& moves = lists[ply];
                KB::generatePseudoMoveList(moves, position.board, colour);
                std::vector<int> legal;
                for (int i = 0; i < moves.size(); ++i) {
                    KB::makeMove(position.board, moves[i], colour);
                    if (!KB::isInCheck(position.board, colour)) legal.push_back(i);
                    KB::unmakeMove(position.board, moves[i]);
                }
                if (legal.empty()) break;
                KestrionMove& move = moves[legal[random() % legal.size()]];
                KB::makeMove(position.board, move, colour);
                played.push_back(&move);
                ASSERT_EQ(position.board[KB::IDX_ZOBRIST_KEY],
                          expectedKey(position.board, static_cast<int>(played.size())));
                colour = KB::invertColor(colour);
            }
            for (auto it = played.rbegin(); it != played.rend(); ++it) {
                KB::unmakeMove(position.board, **it);
            }
            ASSERT_EQ(position.board, start);
        }
    }
}

TEST(KestrionBoardZobrist, TranspositionsShareTheirKey) {
    const auto play = [](const std::vector<const char*>& line) {
        EnginePosition position = engineFromFen(kStart);
        for (const char* text : line) {
            KestrionMove move = findPseudoMove(position, text);
            KB::makeMove(position.board, move, position.colour);
            position.colour = KB::invertColor(position.colour);
        }
        return position.board[KB::IDX_ZOBRIST_KEY];
    };
    EXPECT_EQ(play({"g1f3", "g8f6", "b1c3", "b8c6"}), play({"b1c3", "b8c6", "g1f3", "g8f6"}));
    EXPECT_EQ(play({"e2e4", "e7e5", "d2d4"}), play({"d2d4", "e7e5", "e2e4"}));
    EXPECT_NE(play({"g1f3", "g8f6"}), play({"g1f3", "b8c6"}));
}

TEST(KestrionBoardTools, ColoursAndPieceTypes) {
    EXPECT_EQ(KB::getPieceColor(0x106), OWNER_WHITE);
    EXPECT_EQ(KB::getPieceColor(0x81A), OWNER_BLACK);
    EXPECT_EQ(KB::getPieceColor(EMPTY_FIELD), FIELD_EMPTY);
    EXPECT_EQ(KB::getPieceColor(BOARD_VOID), FIELD_EMPTY);
    EXPECT_EQ(KB::invertColor(OWNER_WHITE), OWNER_BLACK);
    EXPECT_EQ(KB::invertColor(OWNER_BLACK), OWNER_WHITE);
    EXPECT_EQ(KB::invertColor(0), OWNER_WHITE);
    EXPECT_TRUE(KB::isValidMoveToField(EMPTY_FIELD, OWNER_WHITE));
    EXPECT_TRUE(KB::isValidMoveToField(0x20A, OWNER_WHITE));
    EXPECT_FALSE(KB::isValidMoveToField(0x206, OWNER_WHITE));
    EXPECT_FALSE(KB::isValidMoveToField(BOARD_VOID, OWNER_WHITE));
    EXPECT_EQ(KB::getZobristType(PIECE_KING), KB::ZOBRIST_KING);
    EXPECT_EQ(KB::getZobristType(PIECE_QUEEN), KB::ZOBRIST_QUEEN);
    EXPECT_EQ(KB::getZobristType(PIECE_ROOK), KB::ZOBRIST_ROOK);
    EXPECT_EQ(KB::getZobristType(PIECE_KNIGHT), KB::ZOBRIST_KNIGHT);
    EXPECT_EQ(KB::getZobristType(PIECE_BISHOP), KB::ZOBRIST_BISHOP);
    EXPECT_EQ(KB::getZobristType(PIECE_PAWN), KB::ZOBRIST_PAWN);
    EXPECT_EQ(KB::getZobristType(0), KB::ZOBRIST_PAWN);
    EXPECT_EQ(KB::getZobristType(-1), KB::ZOBRIST_PAWN);
    for (int n = 0; n < 64; ++n) EXPECT_EQ(KB::BOARD121[KB::BOARD64[n]], n);
    EXPECT_EQ(KB::BOARD64[0], 21);
    EXPECT_EQ(KB::BOARD64[63], 98);
}

}  // namespace
}  // namespace kestrion

namespace kestrion {
namespace {

// Walks the legal-move tree, checking at every node and for every generated move that the
// legality filter only skips the attack test where the move really leaves the king safe, and
// only refuses a move unmade where it really leaves the king attacked (counted in `refused`).
int checkFilterBelow(KestrionBoardArray& board, int colour, int depth,
                     std::vector<KestrionMoveList>& lists, int& refused) {
    KestrionMoveList& moves = lists[depth];
    KB::generatePseudoMoveList(moves, board, colour);
    KestrionLegalityFilter filter(board, colour, KB::isInCheck(board, colour));
    int skipped = 0;
    for (int i = 0; i < moves.size(); ++i) {
        KestrionMove& move = moves[i];
        const bool needsTest = filter.mayExposeKing(board, move);
        const bool cannotEscape = filter.cannotEscapeCheck(board, move);
        refused += cannotEscape ? 1 : 0;
        KB::makeMove(board, move, colour);
        const bool attacked = KB::isInCheck(board, colour);
        if (cannotEscape) {
            EXPECT_TRUE(attacked) << move.getCoordinateText() << " refused but legal";
        }
        if (!needsTest) {
            ++skipped;
            EXPECT_FALSE(attacked) << move.getCoordinateText() << " skipped but illegal";
        }
        EXPECT_EQ(filter.leavesKingAttacked(board, needsTest), attacked)
            << move.getCoordinateText();
        if (!attacked && depth > 0) {
            skipped += checkFilterBelow(board, KB::invertColor(colour), depth - 1, lists, refused);
        }
        KB::unmakeMove(board, move);
    }
    return skipped;
}

TEST(KestrionLegalityFilter, AgreesWithTheAttackTestAtEveryNode) {
    std::vector<KestrionMoveList> lists(3);
    int refused = 0;
    for (const KestrionPerftPosition& row : KestrionPerftPositions::getAll()) {
        SCOPED_TRACE(row.name);
        EnginePosition position = engineFromFen(row.fen);
        EXPECT_GT(checkFilterBelow(position.board, position.colour, 2, lists, refused), 0);
    }
    EXPECT_GT(refused, 0);
}

// In check, captures of the checking piece (also by a pinned piece, also of a checking pawn
// or knight), captures of a piece that does not give check, double check, en passant of the
// checking pawn: the filter refuses only the captures that leave the king attacked.
TEST(KestrionLegalityFilter, RefusesOnlyCapturesThatLeaveTheCheck) {
    const char* fens[] = {
        "4k3/8/8/8/1b6/2p5/3N4/r3K2R w - - 0 1", "4k3/8/8/8/8/5n2/3Q2p1/4K2R w - - 0 1",
        "4k3/8/8/8/Qb2r3/8/3N4/4K3 w - - 0 1",   "3k4/8/8/2pP4/1K6/8/8/8 w - c6 0 1",
        "4k3/8/8/8/7b/8/3p1R2/2r1K3 w - - 0 1",
    };
    std::vector<KestrionMoveList> lists(2);
    int refused = 0;
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        EnginePosition position = engineFromFen(fen);
        ASSERT_TRUE(KB::isInCheck(position.board, position.colour));
        checkFilterBelow(position.board, position.colour, 1, lists, refused);
    }
    EXPECT_GT(refused, 0);
}

// Pinned pieces and only those: along files, ranks and diagonals, not behind a second piece
// or an enemy piece, not by a slider that cannot move along the line.
TEST(KestrionLegalityFilter, FindsExactlyThePinnedPieces) {
    const struct {
        const char* fen;
        std::vector<const char*> pinned;
    } cases[] = {
        {"4r3/8/8/8/4N3/8/8/4K3 w - - 0 1", {"e4"}},
        {"4r3/8/8/4P3/4N3/8/8/4K3 w - - 0 1", {}},
        {"4b3/8/8/8/4N3/8/8/4K3 w - - 0 1", {}},
        {"7q/8/8/8/3B4/8/8/K2N3r w - - 0 1", {"d4", "d1"}},
        {"k7/8/8/8/q1P1K3/8/8/8 w - - 0 1", {"c4"}},
        {"k7/8/8/8/q2pPK2/8/8/8 w - - 0 1", {}},
        {"8/8/8/1b6/8/3P4/4K3/8 w - - 0 1", {"d3"}},
        {"8/8/8/8/8/8/8/R6q w - - 0 1", {}},  // no king: nothing to pin to
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const EnginePosition position = engineFromFen(c.fen);
        std::uint64_t expected = 0;
        for (const char* square : c.pinned) {
            expected |= KB::getSquareBit(21 + (square[1] - '1') * 10 + (square[0] - 'a'));
        }
        EXPECT_EQ(KB::getPinnedPieces(position.board, OWNER_WHITE), expected);
    }
}

}  // namespace
}  // namespace kestrion
