// The second engine's keys: kept move by move, they equal the keys computed from scratch, and
// they tell apart what the repetition rule tells apart.
#include <gtest/gtest.h>

#include <random>

#include "engines/kestrion/EngineTestSupport.h"
#include "engines/pro/ProHash.h"

namespace kestrion {
namespace {

// Random games from positions rich in castling, en passant and promotions: after every move
// the key kept move by move is the key of the position from scratch.
TEST(ProHashTest, KeptKeysEqualKeysFromScratch) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    };
    std::mt19937 random(7);
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        test::EnginePosition position = test::engineFromFen(fen);
        std::uint64_t pieceKey = ProHash::computePieceKey(position.board);
        for (int ply = 0; ply < 60; ++ply) {
            std::vector<KestrionMove> moves =
                KestrionBoard::generateLegalMovesList(position.board, position.colour);
            if (moves.empty()) break;
            KestrionMove move = moves[random() % moves.size()];
            KestrionBoard::makeMove(position.board, move, position.colour);
            position.colour = KestrionBoard::invertColor(position.colour);
            pieceKey = ProHash::updatePieceKey(pieceKey, position.board, move);
            ASSERT_EQ(pieceKey, ProHash::computePieceKey(position.board)) << ply;
            ASSERT_EQ(ProHash::fullKey(pieceKey, position.board, position.colour),
                      ProHash::computeKey(position.board, position.colour));
        }
    }
}

TEST(ProHashTest, KeysTellApartWhatTheRepetitionRuleDoes) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool equal;
    };
    const Case cases[] = {
        {"same position", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "4k3/8/8/8/8/8/8/R3K2R w KQ - 5 9",
         true},
        {"side to move", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "4k3/8/8/8/8/8/8/R3K2R b KQ - 0 1",
         false},
        {"castling rights", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "4k3/8/8/8/8/8/8/R3K2R w K - 0 1",
         false},
        {"en-passant square", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
         "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::EnginePosition first = test::engineFromFen(c.first);
        const test::EnginePosition second = test::engineFromFen(c.second);
        EXPECT_EQ(ProHash::computeKey(first.board, first.colour) ==
                      ProHash::computeKey(second.board, second.colour),
                  c.equal);
    }
}

}  // namespace
}  // namespace kestrion
