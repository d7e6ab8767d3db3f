#pragma once

#include <array>

namespace kestrion {

// A piece-square table, indexed by mailbox square (border entries 0).
using KestrionPieceSquareTable = std::array<int, 120>;
// One row per rank, rank 8 first, files a..h: the way the tables are usually written.
using KestrionPieceSquareRows = std::array<std::array<int, 8>, 8>;

// The mailbox table of rows written rank 8 first.
constexpr KestrionPieceSquareTable kestrionTableFromWhiteRows(const KestrionPieceSquareRows& rows) {
    KestrionPieceSquareTable table{};
    for (int r = 0; r < 8; ++r) {
        for (int f = 0; f < 8; ++f) table[10 * (9 - r) + f + 1] = rows[r][f];
    }
    return table;
}
// The same table seen from Black: file f, rank r takes White's file f, rank 9 - r.
constexpr KestrionPieceSquareTable kestrionMirrorRanks(const KestrionPieceSquareTable& white) {
    KestrionPieceSquareTable table{};
    for (int rank = 1; rank <= 8; ++rank) {
        for (int file = 1; file <= 8; ++file) {
            table[10 * (rank + 1) + file] = white[10 * (9 - rank + 1) + file];
        }
    }
    return table;
}

// Piece-square tables of the evaluation, indexed by mailbox square (border entries 0). The
// Black tables are the White ones mirrored rank for rank. All tables are compile-time
// constants, so they exist before any engine does and searches on several threads only read.
class KestrionAiTools {
public:
    using Table = KestrionPieceSquareTable;

    static constexpr Table PAWN_WHITE_VALUES = kestrionTableFromWhiteRows({{
        {-15, -5, 0, 5, 5, 0, -5, -15},
        {-15, -5, 0, 5, 5, 0, -5, -15},
        {-15, -5, 0, 5, 5, 0, -5, -15},
        {-15, -5, 0, 15, 15, 0, -5, -15},
        {-15, -5, 0, 25, 25, 0, -5, -15},
        {-15, -5, 0, 15, 15, 0, -5, -15},
        {-15, -5, 0, 5, 5, 0, -5, -15},
        {-15, -5, 0, 5, 5, 0, -5, -15},
    }});
    // A knight in a far corner is nearly trapped, hence -135 on a8 and h8.
    static constexpr Table KNIGHT_WHITE_VALUES = kestrionTableFromWhiteRows({{
        {-135, -25, -15, -10, -10, -15, -25, -135},
        {-20, -10, 0, 5, 5, 0, -10, -20},
        {-5, 5, 15, 20, 20, 15, 5, -5},
        {-5, 5, 15, 20, 20, 15, 5, -5},
        {-10, 0, 10, 15, 15, 10, 0, -10},
        {-20, -10, 0, 5, 5, 0, -10, -20},
        {-35, -25, -15, -10, -10, -15, -25, -35},
        {-50, -40, -30, -25, -25, -30, -40, -50},
    }});
    static constexpr Table BISHOP_WHITE_VALUES = kestrionTableFromWhiteRows({{
        {-8, -8, -6, -4, -4, -6, -8, -8},
        {-5, 0, -2, 0, 0, -2, 0, -5},
        {-6, -2, 4, 2, 2, 4, -2, -6},
        {-4, 0, 2, 10, 10, 2, 0, -4},
        {-4, 0, 2, 10, 10, 2, 0, -4},
        {-6, -2, 4, 2, 2, 4, -2, -6},
        {-5, 0, -5, 0, 0, -5, 0, -5},
        {-20, -15, -15, -13, -13, -15, -15, -20},
    }});
    static constexpr Table ROOK_WHITE_VALUES = kestrionTableFromWhiteRows({{
        {-6, -3, 0, 3, 3, 0, -3, -6},
        {-6, -3, 0, 3, 3, 0, -3, -6},
        {-6, -3, 0, 3, 3, 0, -3, -6},
        {-6, -3, 0, 3, 3, 0, -3, -6},
        {-6, -3, 0, 3, 3, 0, -3, -6},
        {-6, -3, 0, 3, 3, 0, -3, -6},
        {-6, -3, 0, 3, 3, 0, -3, -6},
        {-6, -3, 0, 3, 3, 0, -3, -6},
    }});
    // The king belongs behind its pawns, preferably after castling (b1, g1).
    static constexpr Table KING_WHITE_VALUES = kestrionTableFromWhiteRows({{
        {-50, -50, -50, -50, -50, -50, -50, -50},
        {-50, -50, -50, -50, -50, -50, -50, -50},
        {-50, -50, -50, -50, -50, -50, -50, -50},
        {-30, -40, -40, -40, -40, -40, -40, -30},
        {-15, -25, -40, -40, -40, -40, -25, -15},
        {-10, -20, -20, -25, -25, -20, -20, -10},
        {10, 15, 0, 0, 0, 0, 15, 10},
        {10, 20, 10, 0, 0, 0, 20, 10},
    }});

    static constexpr Table PAWN_BLACK_VALUES = kestrionMirrorRanks(PAWN_WHITE_VALUES);
    static constexpr Table KNIGHT_BLACK_VALUES = kestrionMirrorRanks(KNIGHT_WHITE_VALUES);
    static constexpr Table BISHOP_BLACK_VALUES = kestrionMirrorRanks(BISHOP_WHITE_VALUES);
    static constexpr Table ROOK_BLACK_VALUES = kestrionMirrorRanks(ROOK_WHITE_VALUES);
    static constexpr Table KING_BLACK_VALUES = kestrionMirrorRanks(KING_WHITE_VALUES);

    // The tables are built at compile time; kept so that engine start-up reads as it always
    // did. Calling it any number of times, also during a search, changes nothing.
    static void initAi() {}
};

}  // namespace kestrion
