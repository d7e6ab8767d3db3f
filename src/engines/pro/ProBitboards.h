#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace kestrion::pro {

// Kestrion Pro's board is a set of 64-bit masks, bit 0 = a1 ... bit 63 = h8.
using Bitboard = std::uint64_t;

enum Colour : int { WHITE = 0, BLACK = 1 };
enum PieceType : int { PAWN = 0, KNIGHT, BISHOP, ROOK, QUEEN, KING, PIECE_TYPES };
// A piece is colour * 6 + type; NO_PIECE marks an empty square.
constexpr int NO_PIECE = 12;
constexpr int NO_SQUARE = 64;

constexpr int makePiece(int colour, int type) { return colour * 6 + type; }
// By a table, NO_PIECE reading as a pawn: the search asks for types so often that a division's
// worth of instructions showed in the profile.
inline constexpr std::array<std::uint8_t, NO_PIECE + 1> PIECE_TYPES_OF = {0, 1, 2, 3, 4, 5, 0,
                                                                          1, 2, 3, 4, 5, 0};
constexpr int pieceColour(int piece) { return static_cast<int>(static_cast<unsigned>(piece) / 6); }
constexpr int pieceType(int piece) { return PIECE_TYPES_OF[piece]; }

constexpr int fileOf(int square) { return square & 7; }
constexpr int rankOf(int square) { return square >> 3; }
constexpr int makeSquare(int file, int rank) { return rank * 8 + file; }
// The square as the side to move sees it: rank 1 is its own back rank.
constexpr int relativeRank(int colour, int square) {
    return colour == WHITE ? rankOf(square) : 7 - rankOf(square);
}

constexpr Bitboard bit(int square) { return Bitboard{1} << square; }
constexpr Bitboard FILE_A = 0x0101010101010101ULL;
constexpr Bitboard FILE_H = FILE_A << 7;
constexpr Bitboard RANK_1 = 0xFFULL;
constexpr Bitboard RANK_8 = RANK_1 << 56;
constexpr Bitboard fileMask(int file) { return FILE_A << file; }
constexpr Bitboard rankMask(int rank) { return RANK_1 << (8 * rank); }

inline int lsb(Bitboard b) { return std::countr_zero(b); }
inline int popLsb(Bitboard& b) {
    const int square = std::countr_zero(b);
    b &= b - 1;
    return square;
}
inline int popCount(Bitboard b) { return std::popcount(b); }
inline bool moreThanOne(Bitboard b) { return (b & (b - 1)) != 0; }

// A small xorshift generator: the same numbers from the same seed on every machine, for the
// magics and for reproducible self-play.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ULL;
    }
    // Few bits set: such numbers make good magics sooner.
    Bitboard sparse() { return next() & next() & next(); }

private:
    std::uint64_t state_;
};

constexpr Bitboard shiftNorth(Bitboard b) { return b << 8; }
constexpr Bitboard shiftSouth(Bitboard b) { return b >> 8; }
constexpr Bitboard shiftEast(Bitboard b) { return (b & ~FILE_H) << 1; }
constexpr Bitboard shiftWest(Bitboard b) { return (b & ~FILE_A) >> 1; }
constexpr Bitboard pawnPush(int colour, Bitboard b) {
    return colour == WHITE ? shiftNorth(b) : shiftSouth(b);
}
// Squares the pawns of `colour` attack.
constexpr Bitboard pawnAttacks(int colour, Bitboard pawns) {
    const Bitboard forward = pawnPush(colour, pawns);
    return shiftEast(forward) | shiftWest(forward);
}

// The attack tables, built once: leapers by square, sliders through magic multiplication
// (each square's relevant blockers times a magic number index a table of its attack sets).
class Attacks {
public:
    static Bitboard pawn(int colour, int square) { return get().pawn_[colour][square]; }
    static Bitboard knight(int square) { return get().knight_[square]; }
    static Bitboard king(int square) { return get().king_[square]; }
    static Bitboard bishop(int square, Bitboard occupied) {
        const Magic& m = get().bishopMagic_[square];
        return m.attacks[((occupied & m.mask) * m.magic) >> m.shift];
    }
    static Bitboard rook(int square, Bitboard occupied) {
        const Magic& m = get().rookMagic_[square];
        return m.attacks[((occupied & m.mask) * m.magic) >> m.shift];
    }
    static Bitboard queen(int square, Bitboard occupied) {
        return bishop(square, occupied) | rook(square, occupied);
    }
    // Attacks of a piece of `type` (not a pawn) on `square` with these squares occupied.
    static Bitboard piece(int type, int square, Bitboard occupied) {
        switch (type) {
            case KNIGHT:
                return knight(square);
            case BISHOP:
                return bishop(square, occupied);
            case ROOK:
                return rook(square, occupied);
            case QUEEN:
                return queen(square, occupied);
            case KING:
                return king(square);
            default:
                return 0;
        }
    }
    // The squares a queen on `square` would reach on an empty board: those on a line with it.
    static Bitboard rays(int square) { return get().rays_[square]; }
    // The squares strictly between two squares on a line, else none.
    static Bitboard between(int a, int b) { return get().between_[a][b]; }
    // The whole line (rank, file or diagonal) through two squares, else none.
    static Bitboard line(int a, int b) { return get().line_[a][b]; }

private:
    struct Magic {
        Bitboard mask = 0;
        Bitboard magic = 0;
        const Bitboard* attacks = nullptr;
        int shift = 0;
    };
    Attacks();
    // Built before the program's other static objects, so that the lookups need no check of
    // whether it is built yet (a function's static would test a guard on every call).
    static const Attacks instance_;
    static const Attacks& get() { return instance_; }
    void initMagics(bool bishop, std::array<Magic, 64>& magics, Bitboard* table);

    std::array<std::array<Bitboard, 64>, 2> pawn_{};
    std::array<Bitboard, 64> knight_{};
    std::array<Bitboard, 64> king_{};
    std::array<Bitboard, 64> rays_{};
    std::array<Magic, 64> bishopMagic_{};
    std::array<Magic, 64> rookMagic_{};
    std::array<std::array<Bitboard, 64>, 64> between_{};
    std::array<std::array<Bitboard, 64>, 64> line_{};
    // The attack sets of all squares, each square's share indexed by its magic.
    std::array<Bitboard, 0x1480> bishopTable_{};
    std::array<Bitboard, 0x19000> rookTable_{};
};

}  // namespace kestrion::pro
