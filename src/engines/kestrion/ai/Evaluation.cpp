#include "engines/kestrion/ai/Evaluation.h"

#include <array>

#include "engines/kestrion/ai/KestrionAiTools.h"

namespace kestrion {

namespace {

using Table = KestrionAiTools::Table;

constexpr Table kNoValues{};  // queens contribute their material only

// Table of each piece type, by (code >> 4) & 63 (the piece bit shifted down), per colour.
constexpr std::array<const Table*, 64> tablesFor(const Table& pawn, const Table& knight,
                                                 const Table& bishop, const Table& rook,
                                                 const Table& king) {
    std::array<const Table*, 64> tables{};
    tables.fill(&kNoValues);
    tables[PIECE_PAWN >> 4] = &pawn;
    tables[PIECE_KNIGHT >> 4] = &knight;
    tables[PIECE_BISHOP >> 4] = &bishop;
    tables[PIECE_ROOK >> 4] = &rook;
    tables[PIECE_KING >> 4] = &king;
    return tables;
}

constexpr std::array<const Table*, 64> kWhiteTables =
    tablesFor(KestrionAiTools::PAWN_WHITE_VALUES, KestrionAiTools::KNIGHT_WHITE_VALUES,
              KestrionAiTools::BISHOP_WHITE_VALUES, KestrionAiTools::ROOK_WHITE_VALUES,
              KestrionAiTools::KING_WHITE_VALUES);
constexpr std::array<const Table*, 64> kBlackTables =
    tablesFor(KestrionAiTools::PAWN_BLACK_VALUES, KestrionAiTools::KNIGHT_BLACK_VALUES,
              KestrionAiTools::BISHOP_BLACK_VALUES, KestrionAiTools::ROOK_BLACK_VALUES,
              KestrionAiTools::KING_BLACK_VALUES);

}  // namespace

// One pass over the squares for the tables; material comes from the slots, not a count.
int Evaluation::evaluatePositionByScan(const KestrionBoardArray& board, int colour) {
    int whiteSum = 0;
    int blackSum = 0;
    for (int sq = 21; sq <= 98; ++sq) {
        const std::int64_t code = board[sq];
        if (code & OWNER_WHITE) {
            whiteSum += (*kWhiteTables[(code >> 4) & 63])[sq];
        } else if (code & OWNER_BLACK) {
            blackSum += (*kBlackTables[(code >> 4) & 63])[sq];
        }
    }
    // Only exactly 1 counts: the slots are flags, and anything else means "not castled".
    if (board[KestrionBoard::IDX_WHITE_CASTELING] == 1) whiteSum += CASTLING_BONUS;
    if (board[KestrionBoard::IDX_BLACK_CASTELING] == 1) blackSum += CASTLING_BONUS;
    const int material = static_cast<int>(board[KestrionBoard::IDX_WHITE_MATERIAL] -
                                          board[KestrionBoard::IDX_BLACK_MATERIAL]);
    const int white = material + whiteSum - blackSum;
    return colour == OWNER_WHITE ? white : -white;
}

}  // namespace kestrion
