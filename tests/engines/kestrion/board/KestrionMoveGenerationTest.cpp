// Engine move generation: order, flags and ordering scores, castling rules, the attack test
// and the list capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/kestrion/EngineTestSupport.h"
#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionPerftPositions.h"
#include "engines/kestrion/board/pieces/KestrionPiece.h"

namespace kestrion {
namespace {

using test::coordinateTexts;
using test::engineFromFen;
using test::EnginePosition;
using test::findPseudoMove;
using KB = KestrionBoard;

// Pseudo-legal moves for the side to move, in generation order: a move that leaves the own king
// attacked can still be in the list. The tests below that index or compare positions rely on this
// order being unchanged.
KestrionMoveList pseudoMoves(const EnginePosition& position) {
    KestrionMoveList moves;
    KB::generatePseudoMoveList(moves, position.board, position.colour);
    return moves;
}

// The order follows the board index, which grows by one per file and ten per rank with a1 at 21:
// first the knights on b1 (22) and g1 (27), then the pawns from a2 (31) to h2 (38), each with its
// single step before its double step.
TEST(KestrionMoveGeneration, StartPositionInGenerationOrder) {
    const EnginePosition position =
        engineFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const KestrionMoveList moves = pseudoMoves(position);
    const std::vector<std::string> expected = {
        "b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
        "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(coordinateTexts(moves), expected);
    // Iterating from begin() to end() may run past size() into unused records, so the valid flag
    // decides which ones count.
    for (const KestrionMove& move : moves) {
        if (!move.valid) continue;
        EXPECT_FALSE(move.capture);
        EXPECT_EQ(move.orderingScore, 0);
    }
    // Counting over the whole range also proves that no unused record is marked valid: 16 pawn
    // moves and 4 knight moves make 20.
    EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](auto& m) { return m.valid; }), 20);
    KestrionMoveList hits;
    KB::generateHitMoveList(hits, position.board, OWNER_WHITE);
    EXPECT_EQ(hits.size(), 0);
}

// A list reused for a smaller position must not keep records of the earlier one valid.
TEST(KestrionMoveGeneration, ReusedListInvalidatesOldRecords) {
    KestrionMoveList moves;
    // This first call fills 48 records, so the second one, with only the five king steps d1, f1,
    // d2, e2 and f2, leaves 43 old records behind it. If those stayed valid, a loop that goes by
    // the flag would play moves of the earlier position.
    KB::generatePseudoMoveList(
        moves,
        engineFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -").board,
        OWNER_WHITE);
    EXPECT_EQ(moves.size(), 48);
    KB::generatePseudoMoveList(moves, engineFromFen("4k3/8/8/8/8/8/8/4K3 w - -").board,
                               OWNER_WHITE);
    EXPECT_EQ(moves.size(), 5);
    EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](auto& m) { return m.valid; }), 5);
}

TEST(KestrionMoveGeneration, PromotionsQuietThenCapturing) {
    const EnginePosition position = engineFromFen("1r2k3/P6K/8/8/8/8/8/8 w - - 0 1");
    const KestrionMoveList moves = pseudoMoves(position);
    const std::vector<std::string> texts = coordinateTexts(moves);
    // The pawn on a7 (81) is generated before the king on h7 (88), so its eight promotions are the
    // first eight entries and the king's moves can be cut off.
    const std::vector<std::string> pawnMoves(texts.begin(), texts.begin() + 8);
    EXPECT_EQ(pawnMoves, (std::vector<std::string>{"a7a8n", "a7a8q", "a7a8r", "a7a8b", "a7b8n",
                                                   "a7b8q", "a7b8r", "a7b8b"}));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(moves[i].capture, i >= 4);
        // The score is the victim's value less the mover's: 10500 for the rook on b8 less 100 for
        // the pawn. The piece promoted to adds nothing, so all four capturing promotions tie and
        // all four quiet ones stay at 0.
        EXPECT_EQ(moves[i].orderingScore, i >= 4 ? 10500 - 100 : 0);
    }
    KestrionMoveList hits;
    KB::generateHitMoveList(hits, position.board, OWNER_WHITE);
    EXPECT_EQ(coordinateTexts(hits),
              (std::vector<std::string>{"a7b8n", "a7b8q", "a7b8r", "a7b8b"}));
}

TEST(KestrionMoveGeneration, EnPassantCapture) {
    const EnginePosition position =
        engineFromFen("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    const KestrionMove move = findPseudoMove(position, "d4e3");
    EXPECT_TRUE(move.enPassant);
    EXPECT_TRUE(move.capture);
    // The taken pawn does not stand on the target square: the move goes from d4 (54) to e3 (45),
    // and the pawn to remove is one rank above the target, 45 + 10 = 55.
    EXPECT_EQ(move.enPassantTakenField, 55);  // e4
    // The target square is empty, so the victim counts as 0 and only the capturing pawn's 100 is
    // subtracted. An en passant capture therefore sorts behind quiet moves, which score 0.
    EXPECT_EQ(move.orderingScore, -100);
    KestrionMoveList hits;
    KB::generateHitMoveList(hits, position.board, OWNER_BLACK);
    EXPECT_EQ(coordinateTexts(hits), std::vector<std::string>{"d4e3"});
}

TEST(KestrionMoveGeneration, OrderingScores) {
    struct Case {
        const char* fen;
        const char* move;
        bool capture;
        int score;
    };
    // A capture scores 10000 plus the victim's value, less the mover's: bishop takes queen is
    // 10900 - 300 = 10600, queen takes pawn 10100 - 900 = 9200. A king as victim counts 100000.
    // Quiet moves score 0 whatever the piece, except for king steps, which carry the capture flag
    // and lose the king's 90000 even on an empty square. Some rows have touching kings or a king
    // that can be taken, which pseudo-legal generation has to cope with.
    const Case cases[] = {
        {"4k3/8/8/3q4/8/1B6/8/4K3 w - - 0 1", "b3d5", true, 10600},        // bishop takes queen
        {"4k3/8/8/3b4/4P3/8/8/4K3 w - - 0 1", "e4d5", true, 10200},        // pawn takes bishop
        {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", true, 9200},          // queen takes pawn
        {"4k3/8/8/8/8/8/8/R2rK3 w - - 0 1", "e1d1", true, 10500 - 90000},  // king takes rook
        {"8/8/8/8/8/8/3k4/R3K3 w - - 0 1", "a1a2", false, 0},              // rook, quiet
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1f3", false, 0},             // knight, quiet
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "e1e2", true, -90000},         // king, quiet
        {"4k3/8/8/8/8/8/4r3/4K1N1 w - - 0 1", "g1e2", true, 10200},        // knight takes rook
        {"8/8/8/8/8/8/3k4/3QK3 w - - 0 1", "d1d2", true, 100000 - 900},    // queen takes king
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        const KestrionMove move = findPseudoMove(engineFromFen(c.fen), c.move);
        EXPECT_EQ(move.capture, c.capture);
        EXPECT_EQ(move.orderingScore, c.score);
    }
}

TEST(KestrionMoveGeneration, CastlingConditions) {
    struct Case {
        const char* name;
        const char* fen;
        bool longCastling;
        bool shortCastling;
    };
    // Long castling takes the king over d1 to c1, so those squares must not be attacked, while b1
    // is crossed by the rook alone and needs only to be empty. In the rows with lost rights or an
    // empty corner the path is free, so only the right or the rook can decide.
    const Case cases[] = {
        {"both free", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"black both free", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true},
        {"in check", "r3k2r/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", false, false},
        {"crossing attacked f1", "r3k2r/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", true, false},
        {"landing attacked c1", "r3k2r/8/8/8/8/8/2r5/R3K2R w KQ - 0 1", false, true},
        {"attacked b1 does not matter", "r3k2r/8/8/8/8/8/1r6/R3K2R w KQ - 0 1", true, true},
        {"black crossing attacked d8", "r3k2r/8/8/8/8/8/8/R2RK2R b kq - 0 1", false, true},
        {"occupied b1", "r3k2r/8/8/8/8/8/8/RN2K2R w KQ - 0 1", false, true},
        {"occupied g1", "r3k2r/8/8/8/8/8/8/R3K1NR w KQ - 0 1", true, false},
        {"rights lost", "r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", false, false},
        {"only king side right", "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", false, true},
        {"no rook in the corner", "r3k2r/8/8/8/8/8/8/4K3 w KQ - 0 1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EnginePosition position = engineFromFen(c.fen);
        // The pseudo-legal list is checked on purpose: the generator itself has to refuse castling
        // out of, through or into check. A legality test that looks only at the king's final
        // square would miss the attacked crossing square.
        const KestrionMoveList moves = pseudoMoves(position);
        bool foundLong = false;
        bool foundShort = false;
        for (int i = 0; i < moves.size(); ++i) {
            foundLong |= moves[i].isCastlingLong();
            foundShort |= moves[i].isCastlingShort();
            // Castling is a king move, but unlike an ordinary king step it has no capture flag and
            // no 90000 deduction, so it sorts level with other quiet moves.
            if (moves[i].castlingType != KestrionMove::CASTLING_NONE) {
                EXPECT_FALSE(moves[i].capture);
                EXPECT_EQ(moves[i].orderingScore, 0);
            }
        }
        EXPECT_EQ(foundLong, c.longCastling);
        EXPECT_EQ(foundShort, c.shortCastling);
    }
}

// A king or rook that went away and came back has lost its castling right.
TEST(KestrionMoveGeneration, MovedKingOrRookCannotCastle) {
    // The squares are e1 (25), a1 (21) and h1 (28): the king, then the rook for long castling and
    // the rook for short castling.
    for (int moved : {25, 21, 28}) {
        SCOPED_TRACE(moved);
        EnginePosition position = engineFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        // The pieces stay where the FEN put them and only the bit in the piece code changes, so
        // the generator must read it from the square itself.
        position.board[moved] |= FIELD_MOVED;
        const KestrionMoveList moves = pseudoMoves(position);
        int longCastlings = 0;
        int shortCastlings = 0;
        for (int i = 0; i < moves.size(); ++i) {
            longCastlings += moves[i].isCastlingLong();
            shortCastlings += moves[i].isCastlingShort();
        }
        // With the h1 rook moved only long castling remains, with the a1 rook moved only short
        // castling, and with the king moved neither. Counting instead of or-ing also catches a
        // castling move that is generated twice.
        EXPECT_EQ(longCastlings, moved == 28 ? 1 : 0);
        EXPECT_EQ(shortCastlings, moved == 21 ? 1 : 0);
    }
}

TEST(KestrionMoveGeneration, AttackTestStopsAtTheFirstPiece) {
    struct Case {
        const char* fen;
        const char* square;
        // The defending side: only pieces of the other colour count as attackers. So a1 asked for
        // Black is not attacked, although a black rook stands on it.
        int colour;
        bool attacked;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1", OWNER_WHITE, true},
        {"4k3/8/8/8/8/8/8/r1N1K3 w - - 0 1", "e1", OWNER_WHITE, false},  // shielded by own
        {"4k3/8/8/8/8/8/8/r1n1K3 w - - 0 1", "e1", OWNER_WHITE, false},  // shielded by enemy
        {"4k3/8/8/b7/8/8/8/4K3 w - - 0 1", "e1", OWNER_WHITE, true},
        {"4k3/8/8/b7/8/2P5/8/4K3 w - - 0 1", "e1", OWNER_WHITE, false},
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1", OWNER_WHITE, true},   // black pawn
        {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", "e1", OWNER_WHITE, false},  // pawn ahead only
        {"4k3/3P4/8/8/8/8/8/4K3 b - - 0 1", "e8", OWNER_BLACK, true},   // white pawn
        {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", "e1", OWNER_WHITE, true},
        {"4k3/8/8/8/8/8/8/4KBq1 w - - 0 1", "e1", OWNER_WHITE, false},  // f1 shields
        {"4k3/8/8/8/8/8/8/4Kq2 w - - 0 1", "e1", OWNER_WHITE, true},
        {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", "e1", OWNER_WHITE, true},    // enemy king
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "a1", OWNER_BLACK, false},  // own rook's square
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "c1", OWNER_WHITE, true},   // any square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.square);
        const EnginePosition position = engineFromFen(c.fen);
        // Turns a square name into the board index, with two border ranks below and one border
        // file to the left: "e1" gives 10 * (0 + 2) + (4 + 1) = 25.
        const int square = 10 * (c.square[1] - '1' + 2) + (c.square[0] - 'a' + 1);
        EXPECT_EQ(KestrionPiece::isKingAttacked(position.board, square, c.colour), c.attacked);
    }
    const EnginePosition position = engineFromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    // Border cells, negative values and values past the 120 cells must all answer false without a
    // read outside the board. Square 20 is the sharpest case, as it lies right beside the black
    // rook on a1 (21).
    for (int offBoard : {-5, 0, 10, 20, 29, 99, 119, 120, 127, 1000}) {
        EXPECT_FALSE(KestrionPiece::isKingAttacked(position.board, offBoard, OWNER_WHITE));
    }
}

// The capture list holds exactly the moves of the full list that take a piece or capture en
// passant (every king step carries the capture flag, so the flag alone does not tell).
TEST(KestrionMoveGeneration, HitListIsTheCapturingPartOfTheFullList) {
    // Each position must offer at least one capture, because an empty list fails below; otherwise
    // two empty lists would agree and prove nothing. In the first edge position the pawn on a3
    // (41) may take on b4 (52), while its other diagonal, 50, is a border cell.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
        // Pieces one diagonal step "around" the board's edge from a- and h-file pawns, which
        // no pawn may take, next to one capture that is real.
        "k7/8/8/8/nb6/P6r/7P/K7 w - - 0 1",
        "k7/N6p/p5B1/8/7R/8/8/K7 b - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const EnginePosition position = engineFromFen(fen);
        const KestrionMoveList moves = pseudoMoves(position);
        std::vector<std::string> expected;
        for (int i = 0; i < moves.size(); ++i) {
            // The board is still as before the move, so the target square shows what would be
            // taken. En passant needs its own flag since its target square is empty.
            const bool takes = KB::isEnemyPiece(position.board[moves[i].to], position.colour);
            if (takes || moves[i].enPassant) expected.push_back(moves[i].getCoordinateText());
        }
        KestrionMoveList hits;
        KB::generateHitMoveList(hits, position.board, position.colour);
        std::vector<std::string> actual = coordinateTexts(hits);
        // The two generators need not list captures in the same order, so only the contents are
        // compared.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected);
        EXPECT_FALSE(actual.empty());
        for (int i = 0; i < hits.size(); ++i) EXPECT_TRUE(hits[i].capture);
    }
}

TEST(KestrionMoveGeneration, PerCallTables) {
    const EnginePosition position = engineFromFen("4k3/8/8/3q4/8/1B6/8/4K3 w - - 0 1");
    // The colour passed here is that of the pieces to be taken, not of the side to move: Black
    // gives values to the black queen and king and 0 to every other square.
    const std::array<int, 120> victims = KB::getEnemyPiecesValues(position.board, OWNER_BLACK);
    EXPECT_EQ(victims[64], 10900);   // d5 queen
    EXPECT_EQ(victims[95], 100000);  // e8 king
    EXPECT_EQ(victims[42], 0);       // b3 own bishop
    EXPECT_EQ(std::count_if(victims.begin(), victims.end(), [](int v) { return v != 0; }), 2);
    // With the same argument, the fields White may move to are the empty squares and those with
    // black pieces. The two white pieces drop out, 64 - 2 = 62, and border cells such as 20 are
    // false.
    const std::array<bool, 120> targets = KB::getValidMoveFields(position.board, OWNER_BLACK);
    EXPECT_TRUE(targets[64]);
    EXPECT_TRUE(targets[55]);
    EXPECT_FALSE(targets[42]);
    EXPECT_FALSE(targets[25]);
    EXPECT_FALSE(targets[20]);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), true), 62);
}

// The position with the most legal moves known (218) fits a list, at the root and below it;
// a list refuses only what no position needs.
TEST(KestrionMoveGeneration, MostMovesPositionFitsTheList) {
    const EnginePosition position = engineFromFen(KestrionPerftPositions::get("maxmoves").fen);
    KestrionMoveList moves;
    KB::generatePseudoMoveList(moves, position.board, OWNER_WHITE);
    // Only a lower bound, because the pseudo-legal list may also hold moves that the legality test
    // removes; the legal count below is exact.
    EXPECT_GE(moves.size(), 218);
    // The legal list needs a board it can change while it tries moves, and the position is const.
    // Comparing the copy afterwards shows that every cell and slot was restored.
    KestrionBoardArray board = position.board;
    EXPECT_EQ(KB::generateLegalMovesList(board, OWNER_WHITE).size(), 218u);
    EXPECT_EQ(board, position.board);
    // A list reused after a fuller one holds exactly the new moves.
    const EnginePosition start = engineFromFen(KestrionPerftPositions::get("start").fen);
    KB::generatePseudoMoveList(moves, start.board, OWNER_WHITE);
    EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](auto& m) { return m.valid; }), 20);
}

TEST(KestrionMoveGeneration, OrderByOrderingScoreIsStableAndDescending) {
    const EnginePosition position =
        engineFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    KestrionMoveList moves = pseudoMoves(position);
    // Copies size() records rather than up to end(), so that unused records do not get sorted in
    // among the real moves.
    std::vector<KestrionMove> expected(moves.begin(), moves.begin() + moves.size());
    // Strictly greater keeps moves of equal score in generation order, which a stable sort then
    // preserves. Many moves tie at 0, so an unstable order would show up here.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return a.orderingScore > b.orderingScore;
    });
    const KestrionMoveList generated = moves;
    // Sorting changes only what inOrder(i) returns; moves[i] still gives the record at its
    // generated position, so the two kinds of access must not be mixed up.
    moves.orderByOrderingScore();
    for (int i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves.inOrder(i).getCoordinateText(), expected[i].getCoordinateText()) << i;
        // The records themselves stay where the generator put them.
        EXPECT_EQ(moves[i].getCoordinateText(), generated[i].getCoordinateText()) << i;
    }
}

TEST(KestrionMoveGeneration, LegalListAndCheck) {
    EnginePosition position = engineFromFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    // The colour names the side whose king is tested: the rook on e2 attacks the white king on e1,
    // and nothing attacks the black one on e8.
    EXPECT_TRUE(KB::isInCheck(position.board, OWNER_WHITE));
    EXPECT_FALSE(KB::isInCheck(position.board, OWNER_BLACK));
    const KestrionBoardArray before = position.board;
    std::vector<std::string> texts;
    for (const KestrionMove& move : KB::generateLegalMovesList(position.board, OWNER_WHITE)) {
        texts.push_back(move.getCoordinateText());
    }
    // Of the five king steps, d2 and f2 stay on the rook's rank and are dropped. Taking on e2 is
    // legal because nothing protects the rook, and d1 and f1 are out of its reach. The legal list
    // keeps the generator's order, f1 before d1.
    EXPECT_EQ(texts, (std::vector<std::string>{"e1f1", "e1d1", "e1e2"}));
    EXPECT_EQ(position.board, before);
}

}  // namespace
}  // namespace kestrion
