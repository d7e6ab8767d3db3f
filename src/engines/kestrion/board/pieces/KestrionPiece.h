#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionMoveList.h"

namespace kestrion {

// Victim values of the generator: what capturing the piece on a square is worth for move
// ordering (10000 plus its material, 100000 for a king), 0 where no piece of the victim
// colour stands. Read straight from the board instead of being copied into a table first;
// the values are the same, and building the table would cost more than the whole lookup.
class KestrionVictimValues {
public:
    KestrionVictimValues(const KestrionBoardArray& board, int victimColour)
        : board_(board.data()), colour_(victimColour) {}
    int operator[](int square) const {
        const std::int64_t code = board_[square];
        return (code & colour_) ? VALUES[(code >> 4) & 63] : 0;
    }

private:
    static constexpr std::array<int, 64> VALUES = [] {
        std::array<int, 64> table{};
        table[PIECE_PAWN >> 4] = 10100;
        table[PIECE_KNIGHT >> 4] = 10300;
        table[PIECE_BISHOP >> 4] = 10300;
        table[PIECE_ROOK >> 4] = 10500;
        table[PIECE_QUEEN >> 4] = 10900;
        table[PIECE_KING >> 4] = 100000;
        return table;
    }();
    const std::int64_t* board_;
    std::int64_t colour_;
};

// Target squares of the generator: true where a square is empty or holds a piece of the
// given (opponent) colour, false on the border and on the mover's own pieces.
class KestrionTargetFields {
public:
    KestrionTargetFields(const KestrionBoardArray& board, int opponentColour)
        : board_(board.data()), mask_(FIELD_EMPTY | opponentColour) {}
    bool operator[](int square) const { return (board_[square] & mask_) != 0; }

private:
    const std::int64_t* board_;
    std::int64_t mask_;
};

// What the piece generators share: the table of playing squares and the attack test.
class KestrionPiece {
public:
    // True exactly for the 64 playing squares.
    static constexpr std::array<bool, 120> BOARD_LEGAL = [] {
        std::array<bool, 120> table{};
        for (int sq = 21; sq <= 98; ++sq) table[sq] = sq % 10 != 0 && sq % 10 != 9;
        return table;
    }();

    // Whether any number, such as a king slot that holds no square, is one of the 64.
    static bool isPlayingSquare(std::int64_t square) {
        return static_cast<std::uint64_t>(square) < BOARD_LEGAL.size() && BOARD_LEGAL[square];
    }

    // The squares (as square bits) one step of each of `steps` leads to from each square
    // number, those off the board left out.
    static constexpr auto stepSquares = [](const auto& steps) {
        std::array<std::uint64_t, 64> table{};
        for (int n = 0; n < 64; ++n) {
            for (const int step : steps) {
                const int to = KestrionBoard::BOARD64[n] + step;
                if (to >= 0 && to < 120 && BOARD_LEGAL[to]) {
                    table[n] |= std::uint64_t{1} << KestrionBoard::BOARD121[to];
                }
            }
        }
        return table;
    };
    // By square number: where a knight or king there can step, and where a white or black
    // pawn there captures. A generator or attack test that finds none of these squares among
    // the pieces it looks for skips its square-by-square probes.
    static constexpr int KNIGHT_STEPS[8] = {19, 21, 12, -8, -19, -21, -12, 8};
    static constexpr int KING_STEPS[8] = {1, -1, 10, -10, 11, -11, -9, 9};
    static constexpr int WHITE_PAWN_CAPTURES[2] = {11, 9};
    static constexpr int BLACK_PAWN_CAPTURES[2] = {-11, -9};
    static constexpr std::array<std::uint64_t, 64> KNIGHT_SQUARES = stepSquares(KNIGHT_STEPS);
    static constexpr std::array<std::uint64_t, 64> KING_SQUARES = stepSquares(KING_STEPS);
    static constexpr std::array<std::uint64_t, 64> WHITE_PAWN_SQUARES =
        stepSquares(WHITE_PAWN_CAPTURES);
    static constexpr std::array<std::uint64_t, 64> BLACK_PAWN_SQUARES =
        stepSquares(BLACK_PAWN_CAPTURES);

    // The index of each of the eight steps, by step + 11 (a table lookup, since the generators
    // ask at every ray).
    static constexpr std::array<std::int8_t, 23> RAY_INDEX_OF_STEP = [] {
        std::array<std::int8_t, 23> table{};
        constexpr int steps[8] = {1, -1, 10, -10, 9, -9, 11, -11};
        for (int i = 0; i < 8; ++i) table[steps[i] + 11] = static_cast<std::int8_t>(i);
        return table;
    }();
    // The squares (as square bits, see KestrionBoard::getSquareBit) a slider on a square would
    // cross on an empty board, by square number and direction (see getRayIndex), up to the
    // edge of the board. Every positive mailbox step leads to higher square numbers, so the
    // first piece on a ray is its lowest set bit for a positive step and its highest set bit
    // for a negative one.
    static constexpr int getRayIndex(int step) { return RAY_INDEX_OF_STEP[step + 11]; }
    static constexpr std::array<std::array<std::uint64_t, 8>, 64> RAYS = [] {
        std::array<std::array<std::uint64_t, 8>, 64> table{};
        constexpr int steps[8] = {1, -1, 10, -10, 9, -9, 11, -11};  // in getRayIndex order
        for (int n = 0; n < 64; ++n) {
            for (int i = 0; i < 8; ++i) {
                const int step = steps[i];
                std::uint64_t ray = 0;
                // One step past the edge lands on the border, still inside the mailbox.
                for (int sq = KestrionBoard::BOARD64[n] + step; BOARD_LEGAL[sq]; sq += step) {
                    ray |= std::uint64_t{1} << KestrionBoard::BOARD121[sq];
                }
                table[n][i] = ray;
            }
        }
        return table;
    }();
    // By square number: the union of its four straight rays, and of its four diagonal ones.
    static constexpr std::array<std::uint64_t, 64> STRAIGHT_LINES = [] {
        std::array<std::uint64_t, 64> table{};
        for (int n = 0; n < 64; ++n) table[n] = RAYS[n][0] | RAYS[n][1] | RAYS[n][2] | RAYS[n][3];
        return table;
    }();
    static constexpr std::array<std::uint64_t, 64> DIAGONAL_LINES = [] {
        std::array<std::uint64_t, 64> table{};
        for (int n = 0; n < 64; ++n) table[n] = RAYS[n][4] | RAYS[n][5] | RAYS[n][6] | RAYS[n][7];
        return table;
    }();
    // Where a piece of a square code on square number `n` could capture on a board with
    // nothing else in its way: a pawn's two diagonal steps forward, a knight's or king's
    // steps, a slider's lines. A piece whose reach holds no victim has no capture to look for.
    static std::uint64_t getCaptureReach(std::int64_t code, int n) {
        return CAPTURE_REACH[REACH_ROW[(code >> 2) & 0xFF]][n];
    }
    // The first piece a slider on square number `from` meets in direction `step`, as a square
    // number, when that piece is in `enemies`; -1 when the ray ends at an own piece or the edge.
    template <int step>
    static int firstEnemyOnRay(int from, std::uint64_t occupied, std::uint64_t enemies) {
        const std::uint64_t blockers = RAYS[from][getRayIndex(step)] & occupied;
        if (!(blockers & enemies)) return -1;
        const int first = step > 0 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        return ((enemies >> first) & 1) ? first : -1;
    }

    // The squares a slider on square number `n` reaches along ray R (see rayHits): up to and
    // with the first piece of `occupied` on it, or to the edge.
    template <int R, bool up>
    static std::uint64_t rayReach(int n, std::uint64_t occupied) {
        const std::uint64_t ray = RAYS[n][R];
        const std::uint64_t blockers = ray & occupied;
        if (!blockers) return ray;
        const int first = up ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        return ray & ~RAYS[first][R];
    }

    // Whether any piece of invertColor(colour) attacks `square`. Used for the king square
    // (check, legality) and for the squares a castling king crosses. A square off the board,
    // such as the empty king slot of a position without a king, is never attacked.
    static bool isKingAttacked(const KestrionBoardArray& board, int square, int colour);

    // Whether the first piece on ray R (see getRayIndex; `up` when its step raises square
    // numbers) from square number `n` is an enemy with one of the `sliders` piece bits, or the
    // enemy king right next to `n`. `occupied` is the board's piece squares (a test that lifts
    // a piece off the mailbox must lift it off them too), `enemies` those of the enemy pieces
    // that may be looked for.
    template <int R, bool up>
    static bool rayHits(const std::int64_t* cells, int n, std::uint64_t occupied,
                        std::uint64_t enemies, std::int64_t sliders) {
        return rayAttacker<R, up>(cells, n, occupied, enemies, sliders) != 0;
    }
    // That piece of rayHits as its square bit; 0 when there is none.
    template <int R, bool up>
    static std::uint64_t rayAttacker(const std::int64_t* cells, int n, std::uint64_t occupied,
                                     std::uint64_t enemies, std::int64_t sliders) {
        const std::uint64_t blockers = RAYS[n][R] & occupied;
        if (!(blockers & enemies)) return 0;
        const int first = up ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        if (!((enemies >> first) & 1)) return 0;
        const std::int64_t code = cells[KestrionBoard::BOARD64[first]];
        const bool hits =
            (code & sliders) || ((code & PIECE_KING) && ((KING_SQUARES[n] >> first) & 1));
        return hits ? std::uint64_t{1} << first : 0;
    }

    // The pieces of invertColor(colour) that attack `square` as isKingAttacked finds them, as
    // square bits: so that a side in check knows which pieces give it.
    static std::uint64_t getAttackers(const KestrionBoardArray& board, int square, int colour);

    // The own piece that alone blocks ray R (as in rayHits) from the king's square number
    // `king`, as its square bit, when the next piece on the ray is an enemy with one of the
    // `sliders` piece bits; else 0.
    // `enemies` are the enemy pieces that may be such a slider (not pawns).
    template <int R, bool up>
    static std::uint64_t pinnedOnRay(const std::int64_t* cells, int king, std::uint64_t own,
                                     std::uint64_t occupied, std::uint64_t enemies,
                                     std::int64_t sliders) {
        std::uint64_t blockers = RAYS[king][R] & occupied;
        if (!(blockers & enemies)) return 0;
        const int first = up ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        if (!((own >> first) & 1)) return 0;
        blockers &= ~(std::uint64_t{1} << first);
        const int second = up ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        if (!((enemies >> second) & 1)) return 0;
        if (!(cells[KestrionBoard::BOARD64[second]] & sliders)) return 0;
        return std::uint64_t{1} << first;
    }

    // Colour and piece bits of a square code (shifted down by two) to its row of
    // CAPTURE_REACH: 1..6 for White's pawn, knight, bishop, rook, queen, king, 8..13 for
    // Black's; 0, no reach, for anything else.
    static constexpr std::array<std::uint8_t, 256> REACH_ROW = [] {
        std::array<std::uint8_t, 256> table{};
        constexpr int types[] = {PIECE_PAWN, PIECE_KNIGHT, PIECE_BISHOP,
                                 PIECE_ROOK, PIECE_QUEEN,  PIECE_KING};
        for (int t = 0; t < 6; ++t) {
            table[(OWNER_WHITE | types[t]) >> 2] = static_cast<std::uint8_t>(1 + t);
            table[(OWNER_BLACK | types[t]) >> 2] = static_cast<std::uint8_t>(8 + t);
        }
        return table;
    }();
    static constexpr std::array<std::array<std::uint64_t, 64>, 14> CAPTURE_REACH = [] {
        std::array<std::array<std::uint64_t, 64>, 14> table{};
        for (int c = 0; c < 2; ++c) {
            const int row = 7 * c;
            table[row + 1] = c == 0 ? WHITE_PAWN_SQUARES : BLACK_PAWN_SQUARES;
            table[row + 2] = KNIGHT_SQUARES;
            table[row + 3] = DIAGONAL_LINES;
            table[row + 4] = STRAIGHT_LINES;
            for (int n = 0; n < 64; ++n) table[row + 5][n] = DIAGONAL_LINES[n] | STRAIGHT_LINES[n];
            table[row + 6] = KING_SQUARES;
        }
        return table;
    }();

    // Records generated move number `count` as a capture with the given ordering score.
    static void addCapture(KestrionMoveList& moves, int count, int from, int to, int piece,
                           int orderingScore) {
        KestrionMove& move = moves.slot(count);
        move.setGenerated(from, to, piece);
        move.capture = true;
        move.orderingScore = orderingScore;
    }
};

inline bool KestrionPiece::isKingAttacked(const KestrionBoardArray& board, int square, int colour) {
    if (!isPlayingSquare(square)) return false;
    const std::int64_t opponent = KestrionBoard::invertColor(colour);
    const int me = colour == OWNER_BLACK ? 1 : 0;
    const auto own = static_cast<std::uint64_t>(board[KestrionBoard::IDX_WHITE_PIECES + me]);
    const auto pieces = static_cast<std::uint64_t>(board[KestrionBoard::IDX_BLACK_PIECES - me]);
    const std::uint64_t occupied = own | pieces;
    // The pawns are tested on their own below: only the other enemy pieces are looked for
    // along the rays and a knight's step away.
    const std::uint64_t enemies =
        pieces & ~static_cast<std::uint64_t>(board[KestrionBoard::IDX_BLACK_PAWNS - me]);
    const int n = KestrionBoard::BOARD121[square];
    const std::int64_t* cells = board.data();
    const std::int64_t* at = cells + square;
    if (KNIGHT_SQUARES[n] & enemies) {
        const std::int64_t knight = opponent | PIECE_KNIGHT;
        for (std::ptrdiff_t d : {19, 21, 12, -8, -19, -21, -12, 8}) {
            if ((at[d] & knight) == knight) return true;
        }
    }
    // Each ray written out, so that every ray has its index and direction as constants; a
    // group of rays without an enemy piece on them is not looked at at all.
    if (DIAGONAL_LINES[n] & enemies) {
        constexpr std::int64_t diagonal = PIECE_BISHOP | PIECE_QUEEN;
        if (rayHits<4, true>(cells, n, occupied, enemies, diagonal) ||
            rayHits<5, false>(cells, n, occupied, enemies, diagonal) ||
            rayHits<6, true>(cells, n, occupied, enemies, diagonal) ||
            rayHits<7, false>(cells, n, occupied, enemies, diagonal)) {
            return true;
        }
    }
    if (STRAIGHT_LINES[n] & enemies) {
        constexpr std::int64_t straight = PIECE_ROOK | PIECE_QUEEN;
        if (rayHits<0, true>(cells, n, occupied, enemies, straight) ||
            rayHits<1, false>(cells, n, occupied, enemies, straight) ||
            rayHits<2, true>(cells, n, occupied, enemies, straight) ||
            rayHits<3, false>(cells, n, occupied, enemies, straight)) {
            return true;
        }
    }
    const std::int64_t pawn = opponent | PIECE_PAWN;
    const std::ptrdiff_t forward = colour == OWNER_WHITE ? 1 : -1;
    return (at[11 * forward] & pawn) == pawn || (at[9 * forward] & pawn) == pawn;
}

inline std::uint64_t KestrionPiece::getAttackers(const KestrionBoardArray& board, int square,
                                                 int colour) {
    if (!isPlayingSquare(square)) return 0;
    const int me = colour == OWNER_BLACK ? 1 : 0;
    const auto own = static_cast<std::uint64_t>(board[KestrionBoard::IDX_WHITE_PIECES + me]);
    const auto pieces = static_cast<std::uint64_t>(board[KestrionBoard::IDX_BLACK_PIECES - me]);
    const auto pawns = static_cast<std::uint64_t>(board[KestrionBoard::IDX_BLACK_PAWNS - me]);
    const std::uint64_t occupied = own | pieces;
    const std::uint64_t enemies = pieces & ~pawns;
    const int n = KestrionBoard::BOARD121[square];
    const std::int64_t* cells = board.data();
    // A pawn on n would capture on the squares from which an enemy pawn attacks n.
    std::uint64_t attackers =
        pawns & (colour == OWNER_WHITE ? WHITE_PAWN_SQUARES[n] : BLACK_PAWN_SQUARES[n]);
    for (std::uint64_t near = KNIGHT_SQUARES[n] & enemies; near != 0; near &= near - 1) {
        if (cells[KestrionBoard::BOARD64[std::countr_zero(near)]] & PIECE_KNIGHT) {
            attackers |= near & (0 - near);
        }
    }
    constexpr std::int64_t diagonal = PIECE_BISHOP | PIECE_QUEEN;
    constexpr std::int64_t straight = PIECE_ROOK | PIECE_QUEEN;
    return attackers | rayAttacker<4, true>(cells, n, occupied, enemies, diagonal) |
           rayAttacker<5, false>(cells, n, occupied, enemies, diagonal) |
           rayAttacker<6, true>(cells, n, occupied, enemies, diagonal) |
           rayAttacker<7, false>(cells, n, occupied, enemies, diagonal) |
           rayAttacker<0, true>(cells, n, occupied, enemies, straight) |
           rayAttacker<1, false>(cells, n, occupied, enemies, straight) |
           rayAttacker<2, true>(cells, n, occupied, enemies, straight) |
           rayAttacker<3, false>(cells, n, occupied, enemies, straight);
}

}  // namespace kestrion
