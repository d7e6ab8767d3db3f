#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionMove.h"

namespace kestrion {

// The keys of ProHash: a fixed sequence (splitmix64), the same on every run.
struct ProHashKeys {
    std::array<std::array<std::uint64_t, 64>, 12> pieces{};
    std::array<std::uint64_t, 16> castling{};
    std::array<std::uint64_t, 10> enPassant{};
    std::uint64_t blackToMove = 0;
};

constexpr ProHashKeys makeProHashKeys() {
    ProHashKeys keys;
    std::uint64_t state = 0x4B657374726F6E50ULL;
    auto next = [&state] {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    for (auto& piece : keys.pieces) {
        for (auto& key : piece) key = next();
    }
    for (int i = 1; i < 16; ++i) keys.castling[i] = next();
    for (auto& key : keys.enPassant) key = next();
    keys.blackToMove = next();
    return keys;
}

// The second engine's position keys. The engine board's own keys are drawn afresh on every
// run, and they leave out castling rights and the en-passant square; a table with replacement
// indexed by them would make a one-thread search differ from run to run. These keys come from
// a fixed sequence and cover pieces, castling rights, the en-passant square and the side to
// move, so equal positions in the sense of the repetition rule have equal keys.
class ProHash {
public:
    // 0..5 White's king, queen, bishop, knight, rook, pawn; 6..11 Black's; -1 for no piece.
    static int getCodeIndex(std::int64_t code) {
        if (code & FIELD_EMPTY || !(code & (OWNER_WHITE | OWNER_BLACK))) return -1;
        const int colour = (code & OWNER_WHITE) ? 0 : 6;
        const auto type = static_cast<std::uint32_t>((code & PIECE_MASK) >> 4);
        return colour + std::countr_zero(type);
    }

    static std::uint64_t pieceKey(std::int64_t code, int square) {
        const int index = getCodeIndex(code);
        return index < 0 ? 0 : KEYS.pieces[index][KestrionBoard::BOARD121[square]];
    }

    // Key of the pieces alone, from scratch.
    static std::uint64_t computePieceKey(const KestrionBoardArray& board) {
        std::uint64_t key = 0;
        auto pieces = static_cast<std::uint64_t>(board[KestrionBoard::IDX_WHITE_PIECES] |
                                                 board[KestrionBoard::IDX_BLACK_PIECES]);
        for (; pieces != 0; pieces &= pieces - 1) {
            const int square = KestrionBoard::BOARD64[std::countr_zero(pieces)];
            key ^= pieceKey(board[square], square);
        }
        return key;
    }

    // The piece key after `move` was made on `board` (the backup fields hold what it changed).
    static std::uint64_t updatePieceKey(std::uint64_t key, const KestrionBoardArray& board,
                                        const KestrionMove& move) {
        key ^= pieceKey(move.backupFrom, move.from) ^ pieceKey(move.backupTo, move.to) ^
               pieceKey(board[move.to], move.to);
        if (move.enPassant) key ^= pieceKey(move.backupEpTakenField, move.enPassantTakenField);
        if (move.castlingType != KestrionMove::CASTLING_NONE) {
            const int corner = move.castlingRook;
            const int rookTo = move.isCastlingShort() ? corner - 2 : corner + 3;
            key ^= pieceKey(move.backupCastlingRook, corner) ^ pieceKey(board[rookTo], rookTo);
        }
        return key;
    }

    // The whole key: pieces, castling rights, en-passant square and side to move (4 or 8).
    static std::uint64_t fullKey(std::uint64_t pieceKey, const KestrionBoardArray& board,
                                 int colour) {
        std::uint64_t key = pieceKey ^ KEYS.castling[getCastlingRights(board)];
        const std::int64_t ep = board[KestrionBoard::IDX_ENPASSANT_FIELD];
        if (ep > 0) key ^= KEYS.enPassant[ep % 10];
        return colour == OWNER_BLACK ? key ^ KEYS.blackToMove : key;
    }

    static std::uint64_t computeKey(const KestrionBoardArray& board, int colour) {
        return fullKey(computePieceKey(board), board, colour);
    }

    // Bits 1, 2: White may castle short, long; 4, 8: Black.
    static int getCastlingRights(const KestrionBoardArray& board) {
        auto unmoved = [&board](int square, int piece, int owner) {
            const std::int64_t code = board[square];
            return (code & piece) && (code & owner) && !(code & FIELD_MOVED);
        };
        int rights = 0;
        if (unmoved(25, PIECE_KING, OWNER_WHITE)) {
            if (unmoved(28, PIECE_ROOK, OWNER_WHITE)) rights |= 1;
            if (unmoved(21, PIECE_ROOK, OWNER_WHITE)) rights |= 2;
        }
        if (unmoved(95, PIECE_KING, OWNER_BLACK)) {
            if (unmoved(98, PIECE_ROOK, OWNER_BLACK)) rights |= 4;
            if (unmoved(91, PIECE_ROOK, OWNER_BLACK)) rights |= 8;
        }
        return rights;
    }

    // Folded in by a null move, which hands the move over without a move on the board.
    static std::uint64_t sideKey() { return KEYS.blackToMove; }

private:
    static constexpr ProHashKeys KEYS = makeProHashKeys();
};

}  // namespace kestrion
