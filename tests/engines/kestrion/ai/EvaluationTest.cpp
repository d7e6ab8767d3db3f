// The static evaluation: material, piece-square tables and the castling bonus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/kestrion/EngineTestSupport.h"
#include "engines/kestrion/ai/Evaluation.h"
#include "engines/kestrion/ai/KestrionAiTools.h"
#include "engines/kestrion/board/KestrionPerftPositions.h"

namespace kestrion {
namespace {

using test::engineFromFen;
using test::EnginePosition;
using test::findPseudoMove;
using KB = KestrionBoard;

int evaluateFen(const std::string& fen, int colour) {
    return Evaluation::evaluatePosition(engineFromFen(fen).board, colour);
}

TEST(Evaluation, StartPositionIsBalanced) {
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    EXPECT_EQ(evaluateFen(start, OWNER_WHITE), 0);
    EXPECT_EQ(evaluateFen(start, OWNER_BLACK), 0);
}

TEST(Evaluation, KingPawnOpeningGainsTwenty) {
    EnginePosition position =
        engineFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    KestrionMove move = findPseudoMove(position, "e2e4");
    KB::makeMove(position.board, move, OWNER_WHITE);
    EXPECT_EQ(Evaluation::evaluatePosition(position.board, OWNER_WHITE), 20);
    EXPECT_EQ(Evaluation::evaluatePosition(position.board, OWNER_BLACK), -20);
}

// Castling played on the board array earns the bonus: king e1 0 -> g1 20, rook h1 -6 ->
// f1 0, plus 100. A castled position copied from the model earns only the table values.
TEST(Evaluation, CastlingInsideTheSearchEarnsTheBonus) {
    struct Case {
        const char* fen;
        const char* move;
        int colour;
        int gain;
    };
    const Case cases[] = {
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1g1", OWNER_WHITE, 126},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1c1", OWNER_WHITE,
         10 + 3 + 6 + 100},
        {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8g8", OWNER_BLACK, 126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        EnginePosition position = engineFromFen(c.fen);
        const int before = Evaluation::evaluatePosition(position.board, c.colour);
        KestrionMove move = findPseudoMove(position, c.move);
        KB::makeMove(position.board, move, c.colour);
        EXPECT_EQ(Evaluation::evaluatePosition(position.board, c.colour), before + c.gain);
        EXPECT_EQ(Evaluation::evaluatePosition(position.board, KB::invertColor(c.colour)),
                  -(before + c.gain));
        KB::unmakeMove(position.board, move);
        EXPECT_EQ(Evaluation::evaluatePosition(position.board, c.colour), before);
    }
    const int castledEarlier =
        evaluateFen("r4rk1/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 w - - 0 1", OWNER_WHITE);
    EXPECT_EQ(castledEarlier, 0);
}

TEST(Evaluation, CastlingSlotCountsOnlyWhenExactlyOne) {
    EnginePosition position =
        engineFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (std::int64_t flag : {0, 2, -1, 1}) {
        SCOPED_TRACE(flag);
        position.board[KB::IDX_WHITE_CASTELING] = flag;
        EXPECT_EQ(Evaluation::evaluatePosition(position.board, OWNER_WHITE), flag == 1 ? 100 : 0);
    }
}

TEST(Evaluation, PieceSquareValues) {
    struct Case {
        const char* name;
        const char* fen;
        int white;  // score for White
    };
    // Kings on e1 and e8 are worth 0 to either side; only the named pieces count.
    const Case cases[] = {
        {"white knight a8", "N3k3/8/8/8/8/8/8/4K3 w - - 0 1", 300 - 135},
        {"white knight h8", "4k2N/8/8/8/8/8/8/4K3 w - - 0 1", 300 - 135},
        {"black knight a1", "4k3/8/8/8/8/8/8/n3K3 w - - 0 1", -(300 - 135)},
        {"black knight h1", "4k3/8/8/8/8/8/8/4K2n w - - 0 1", -(300 - 135)},
        {"white queen d4", "4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1", 900},
        {"black queen a8", "q3k3/8/8/8/8/8/8/4K3 w - - 0 1", -900},
        {"white bishop d4", "4k3/8/8/8/3B4/8/8/4K3 w - - 0 1", 310},
        {"white rook a1", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 494},
        {"black pawn d5", "4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", -125},
        {"white king g1, black king g8", "6k1/8/8/8/8/8/8/6K1 w - - 0 1", 0},
        {"white king g1, black king c8", "2k5/8/8/8/8/8/8/6K1 w - - 0 1", 10},
        {"white king e4, black king e8", "4k3/8/8/8/4K3/8/8/8 w - - 0 1", -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evaluateFen(c.fen, OWNER_WHITE), c.white);
        EXPECT_EQ(evaluateFen(c.fen, OWNER_BLACK), -c.white);
    }
}

TEST(Evaluation, BlackTablesMirrorWhiteTables) {
    using T = KestrionAiTools;
    const std::pair<const T::Table*, const T::Table*> pairs[] = {
        {&T::PAWN_WHITE_VALUES, &T::PAWN_BLACK_VALUES},
        {&T::KNIGHT_WHITE_VALUES, &T::KNIGHT_BLACK_VALUES},
        {&T::BISHOP_WHITE_VALUES, &T::BISHOP_BLACK_VALUES},
        {&T::ROOK_WHITE_VALUES, &T::ROOK_BLACK_VALUES},
        {&T::KING_WHITE_VALUES, &T::KING_BLACK_VALUES},
    };
    for (const auto& [white, black] : pairs) {
        for (int rank = 1; rank <= 8; ++rank) {
            for (int file = 1; file <= 8; ++file) {
                EXPECT_EQ((*black)[10 * (rank + 1) + file], (*white)[10 * (10 - rank) + file]);
            }
        }
        for (int sq = 0; sq < 120; ++sq) {
            if (sq < 21 || sq > 98 || sq % 10 == 0 || sq % 10 == 9) {
                EXPECT_EQ((*white)[sq], 0);
            }
        }
    }
    EXPECT_EQ(T::KING_WHITE_VALUES[27], 20);  // g1
    EXPECT_EQ(T::KING_WHITE_VALUES[23], 10);  // c1
    EXPECT_EQ(T::KING_WHITE_VALUES[26], 0);   // f1
    EXPECT_EQ(T::KNIGHT_WHITE_VALUES[91], -135);
    EXPECT_EQ(T::KNIGHT_WHITE_VALUES[31], -35);
    EXPECT_EQ(T::BISHOP_WHITE_VALUES[21], -20);
    EXPECT_EQ(T::PAWN_WHITE_VALUES[54], 25);  // d4
}

// Every position of the perft trees, reached by make and left by unmake: the evaluation from
// the board's piece-square balance equals the one that scans the board, for both colours,
// and taking the moves back restores the balance with the rest of the board.
void expectBalanceAlongTree(KestrionBoardArray& board, int colour, int depth,
                            std::vector<KestrionMoveList>& lists, int& checked) {
    ASSERT_EQ(Evaluation::evaluatePosition(board, OWNER_WHITE),
              Evaluation::evaluatePositionByScan(board, OWNER_WHITE));
    ASSERT_EQ(Evaluation::evaluatePosition(board, OWNER_BLACK),
              Evaluation::evaluatePositionByScan(board, OWNER_BLACK));
    ++checked;
    if (depth == 0) return;
    KestrionMoveList& moves = lists[static_cast<size_t>(depth)];
    KB::generatePseudoMoveList(moves, board, colour);
    for (int i = 0; i < moves.size(); ++i) {
        KB::makeMove(board, moves[i], colour);
        if (!KB::isInCheck(board, colour)) {
            expectBalanceAlongTree(board, KB::invertColor(colour), depth - 1, lists, checked);
        }
        KB::unmakeMove(board, moves[i]);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(Evaluation, BalanceSlotFollowsEveryMove) {
    for (const KestrionPerftPosition& perft : KestrionPerftPositions::getAll()) {
        SCOPED_TRACE(perft.name);
        EnginePosition position = engineFromFen(perft.fen);
        const KestrionBoardArray before = position.board;
        const int depth = perft.getDepthWithin(100000);
        std::vector<KestrionMoveList> lists(static_cast<size_t>(depth) + 1);
        int checked = 0;
        expectBalanceAlongTree(position.board, position.colour, depth, lists, checked);
        EXPECT_EQ(position.board, before);
        EXPECT_GT(checked, static_cast<int>(perft.getNodes(depth)));
    }
}

}  // namespace
}  // namespace kestrion
