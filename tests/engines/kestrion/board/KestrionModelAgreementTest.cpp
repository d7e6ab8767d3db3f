// The engine against the game model over random games: the same legal moves in the same
// order in every position, and an incrementally played engine board that keeps matching the
// model's board and its own slots.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engines/kestrion/board/KestrionBoard.h"
#include "model/GameTestSupport.h"
#include "model/board/Board.h"
#include "model/chess/Chess.h"

namespace kestrion {
namespace {

using KB = KestrionBoard;

std::vector<std::string> engineTexts(const std::vector<KestrionMove>& moves) {
    std::vector<std::string> texts;
    for (const KestrionMove& move : moves) texts.push_back(move.getCoordinateText());
    return texts;
}

// The squares of the incrementally played engine board equal the model's. Castling moves the
// rook's code unchanged in the engine but marks it moved in the model; the king's moved bit
// already ends castling, so a rook's moved bit is left out of the comparison.
void expectSameSquares(const KestrionBoardArray& engine, const Board& model) {
    const Board::Array& cells = model.getBoardArray();
    for (int sq = 0; sq < 120; ++sq) {
        std::int64_t engineCode = engine[sq];
        int modelCode = cells[sq];
        if ((engineCode & PIECE_ROOK) && (modelCode & PIECE_ROOK)) {
            engineCode &= ~FIELD_MOVED;
            modelCode &= ~FIELD_MOVED;
        }
        ASSERT_EQ(engineCode, modelCode) << "square " << sq;
    }
    ASSERT_EQ(engine[KB::IDX_ENPASSANT_FIELD], cells[EN_PASSANT_ENTRY]);
}

// The slots of the played board equal those computed from scratch.
void expectSameSlots(const KestrionBoardArray& played, const KestrionBoardArray& fresh, int plies) {
    for (int slot : {KB::IDX_WHITE_KING, KB::IDX_BLACK_KING, KB::IDX_WHITE_MATERIAL,
                     KB::IDX_BLACK_MATERIAL, KB::IDX_POSITIONAL, KB::IDX_WHITE_PIECES,
                     KB::IDX_BLACK_PIECES, KB::IDX_WHITE_PAWNS, KB::IDX_BLACK_PAWNS}) {
        ASSERT_EQ(played[slot], fresh[slot]) << "slot " << slot;
    }
    const std::int64_t side = plies % 2 == 1 ? KB::ZOBRIST_SIDE_TO_MOVE : 0;
    ASSERT_EQ(played[KB::IDX_ZOBRIST_KEY], fresh[KB::IDX_ZOBRIST_KEY] ^ side);
}

// Three batches of 100 games, each from its own fixed seed, so that ctest can run them side
// by side.
class KestrionModelAgreement : public ::testing::TestWithParam<unsigned> {};

TEST_P(KestrionModelAgreement, RandomGamesHaveTheSameLegalMoves) {
    constexpr int kGames = 100;
    constexpr int kMaxPlies = 160;
    std::mt19937 random(GetParam());
    int positions = 0;
    for (int game = 0; game < kGames; ++game) {
        Board model;
        int color = COLOR_WHITE;
        KestrionBoardArray played{};
        KB::fillBoardArray(model, played);
        for (int ply = 0; ply < kMaxPlies; ++ply) {
            SCOPED_TRACE("game " + std::to_string(game) + " ply " + std::to_string(ply) + " " +
                         model.getFENPosition());
            const int colour = getOwnerOfColor(color);
            const std::vector<MoveInput> modelMoves = Chess::generateLegalMovesList(model, color);
            KestrionBoardArray fresh{};
            KB::fillBoardArray(model, fresh);
            const std::vector<std::string> expected = test::coordinates(modelMoves);
            ASSERT_EQ(engineTexts(KB::generateLegalMovesList(fresh, colour)), expected);
            std::vector<KestrionMove> playedMoves = KB::generateLegalMovesList(played, colour);
            ASSERT_EQ(engineTexts(playedMoves), expected);
            ASSERT_NO_FATAL_FAILURE(expectSameSquares(played, model));
            ASSERT_NO_FATAL_FAILURE(expectSameSlots(played, fresh, ply));
            ++positions;
            if (modelMoves.empty() || model.getTotalMaterialCount() <= 2) break;

            const std::size_t choice = random() % modelMoves.size();
            model.alterMove(modelMoves[choice]);
            KB::makeMove(played, playedMoves[choice], colour);
            color = -color;
        }
    }
    EXPECT_GT(positions, kGames * 50);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KestrionModelAgreement, ::testing::Values(5489u, 1234u, 777u));

}  // namespace
}  // namespace kestrion
