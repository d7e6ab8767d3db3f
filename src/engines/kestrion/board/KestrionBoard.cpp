#include "engines/kestrion/board/KestrionBoard.h"

#include <chrono>
#include <random>

namespace kestrion {

namespace {

// The key generator: seeded differently on every run, since keys are never stored or compared
// across runs and a fixed seed would only invite relying on particular keys.
std::mt19937_64& keyGenerator() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::seed_seq seed{static_cast<std::uint64_t>(device()),
                           static_cast<std::uint64_t>(device()), static_cast<std::uint64_t>(now)};
        return std::mt19937_64(seed);
    }();
    return generator;
}

// Keys in drawing order: square by square, piece index by piece index, White before Black.
KestrionBoard::ZobristTable drawZobristFactors() {
    KestrionBoard::ZobristTable table{};
    for (int square = 0; square < 64; ++square) {
        for (int piece = 0; piece < 6; ++piece) {
            for (int colour = 0; colour < 2; ++colour) {
                table[colour][piece][square] = static_cast<std::int64_t>(keyGenerator()());
            }
        }
    }
    return table;
}

}  // namespace

// Defined in this order on purpose: the side-to-move key is the draw after the 768 piece keys.
const KestrionBoard::ZobristTable KestrionBoard::ZOBRIST_FACTORS = drawZobristFactors();
const std::int64_t KestrionBoard::ZOBRIST_SIDE_TO_MOVE =
    static_cast<std::int64_t>(keyGenerator()());
const KestrionBoard::PieceSquareTable KestrionBoard::PIECE_SQUARES = [] {
    PieceSquareTable table{};
    constexpr int types[] = {ZOBRIST_KING,   ZOBRIST_QUEEN, ZOBRIST_BISHOP,
                             ZOBRIST_KNIGHT, ZOBRIST_ROOK,  ZOBRIST_PAWN};
    for (int t = 0; t < 6; ++t) {
        for (int n = 0; n < 64; ++n) {
            table[1 + t][n] = {ZOBRIST_FACTORS[0][types[t]][n],
                               POSITIONAL_BY_PIECE[1 + t][BOARD64[n]]};
            table[7 + t][n] = {ZOBRIST_FACTORS[1][types[t]][n],
                               POSITIONAL_BY_PIECE[7 + t][BOARD64[n]]};
        }
    }
    return table;
}();

// The king slots start at 0, a border index that is never attacked: a position without a
// king (only possible from a hand-made board) must not inherit the king square of the board
// array's previous position.
void KestrionBoard::fillBoardArray(const Board& board, KestrionBoardArray& target) {
    const Board::Array& cells = board.getBoardArray();
    for (int i = 0; i < BOARD_ARRAY_SIZE; ++i) target[i] = cells[i];
    target[IDX_WHITE_KING] = 0;
    target[IDX_BLACK_KING] = 0;
    setKingPositions(target);
    setMaterial(target);
    setZobristKey(target);
    setPositional(target);
    setPieceSquares(target);
    target[IDX_WHITE_CASTELING] = 0;
    target[IDX_BLACK_CASTELING] = 0;
}

// Scans a1..h8; a colour without a king keeps whatever its slot held.
void KestrionBoard::setKingPositions(KestrionBoardArray& board) {
    for (int sq = 21; sq <= 98; ++sq) {
        const std::int64_t code = board[sq];
        if (!(code & PIECE_KING)) continue;
        board[(code & OWNER_WHITE) ? IDX_WHITE_KING : IDX_BLACK_KING] = sq;
    }
}

// Sums the material of both sides from scratch; kings count nothing.
void KestrionBoard::setMaterial(KestrionBoardArray& board) {
    static constexpr int kTypes[] = {PIECE_QUEEN, PIECE_ROOK, PIECE_KNIGHT, PIECE_BISHOP,
                                     PIECE_PAWN};
    static constexpr int kValues[] = {MATERIAL_QUEEN, MATERIAL_ROOK, MATERIAL_KNIGHT,
                                      MATERIAL_BISHOP, MATERIAL_PAWN};
    board[IDX_WHITE_MATERIAL] = 0;
    board[IDX_BLACK_MATERIAL] = 0;
    for (int sq = 21; sq <= 98; ++sq) {
        const std::int64_t code = board[sq];
        for (int i = 0; i < 5; ++i) {
            if (!(code & kTypes[i])) continue;
            board[(code & OWNER_WHITE) ? IDX_WHITE_MATERIAL : IDX_BLACK_MATERIAL] += kValues[i];
        }
    }
}

// The key from scratch; without the side-to-move key, which only moves fold in.
std::int64_t KestrionBoard::computeZobristKey(const KestrionBoardArray& board) {
    std::int64_t key = 0;
    for (int n = 0; n < 64; ++n) {
        const std::int64_t code = board[BOARD64[n]];
        if (code & FIELD_EMPTY) continue;
        int index = ZOBRIST_KING;
        if (code & PIECE_PAWN) {
            index = ZOBRIST_PAWN;
        } else if (code & PIECE_KNIGHT) {
            index = ZOBRIST_KNIGHT;
        } else if (code & PIECE_BISHOP) {
            index = ZOBRIST_BISHOP;
        } else if (code & PIECE_ROOK) {
            index = ZOBRIST_ROOK;
        } else if (code & PIECE_QUEEN) {
            index = ZOBRIST_QUEEN;
        }
        key ^= ZOBRIST_FACTORS[(code & OWNER_BLACK) ? 1 : 0][index][n];
    }
    return key;
}

// The piece-square balance from scratch.
void KestrionBoard::setPositional(KestrionBoardArray& board) {
    std::int64_t positional = 0;
    for (int sq = 21; sq <= 98; ++sq) positional += getPositionalValue(board[sq], sq);
    board[IDX_POSITIONAL] = positional;
}

// Both sides' piece squares from scratch.
void KestrionBoard::setPieceSquares(KestrionBoardArray& board) {
    board[IDX_WHITE_PIECES] = 0;
    board[IDX_BLACK_PIECES] = 0;
    board[IDX_WHITE_PAWNS] = 0;
    board[IDX_BLACK_PAWNS] = 0;
    for (int n = 0; n < 64; ++n) {
        const std::int64_t code = board[BOARD64[n]];
        if (code & OWNER_WHITE) board[IDX_WHITE_PIECES] |= getSquareBit(BOARD64[n]);
        if (code & OWNER_BLACK) board[IDX_BLACK_PIECES] |= getSquareBit(BOARD64[n]);
        if (!(code & PIECE_PAWN)) continue;
        if (code & OWNER_WHITE) board[IDX_WHITE_PAWNS] |= getSquareBit(BOARD64[n]);
        if (code & OWNER_BLACK) board[IDX_BLACK_PAWNS] |= getSquareBit(BOARD64[n]);
    }
}

// Stores the key from scratch in its slot.
void KestrionBoard::setZobristKey(KestrionBoardArray& board) {
    board[IDX_ZOBRIST_KEY] = computeZobristKey(board);
}

}  // namespace kestrion
