#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "engines/kestrion/ai/KestrionAiTools.h"
#include "engines/kestrion/board/KestrionMove.h"
#include "engines/kestrion/board/KestrionMoveList.h"
#include "model/board/Board.h"

namespace kestrion {

// The engine's position: the 10 x 12 mailbox of square codes (the model's codes, unchanged)
// followed by eight bookkeeping slots and three more that spare the search rescanning the
// board: the evaluation's piece-square balance and where each side's pieces stand. A copy is
// one flat copy of about 1 KiB, which is what every search task gets.
using KestrionBoardArray = std::array<std::int64_t, 131>;

// Class-wide tables and functions over a board array. The engine keeps kings, material and
// the Zobrist key in the array's last slots and updates them move by move, so neither the
// generator nor the evaluation nor the search ever rescans the board for them.
class KestrionBoard {
public:
    // Bookkeeping slots behind the 120 mailbox squares.
    static constexpr int IDX_ENPASSANT_FIELD = 120;  // square a double step skipped, or -1
    static constexpr int IDX_WHITE_KING = 121;
    static constexpr int IDX_BLACK_KING = 122;
    static constexpr int IDX_WHITE_MATERIAL = 123;
    static constexpr int IDX_BLACK_MATERIAL = 124;
    static constexpr int IDX_ZOBRIST_KEY = 125;
    static constexpr int IDX_WHITE_CASTELING = 126;  // 1 once White castled on this array
    static constexpr int IDX_BLACK_CASTELING = 127;
    // White's piece-square sum minus Black's, kept up to date by every move like the material
    // slots, so that the evaluation at every leaf needs no scan of the board.
    static constexpr int IDX_POSITIONAL = 128;
    // The squares of each side's pieces, one bit per square number (a1 = bit 0 ... h8 =
    // bit 63), so that the generators visit the pieces without scanning the empty squares.
    static constexpr int IDX_WHITE_PIECES = 129;
    static constexpr int IDX_BLACK_PIECES = 130;

    // Material values; the king counts nothing.
    static constexpr int MATERIAL_PAWN = 100;
    static constexpr int MATERIAL_KNIGHT = 300;
    static constexpr int MATERIAL_BISHOP = 300;
    static constexpr int MATERIAL_ROOK = 500;
    static constexpr int MATERIAL_QUEEN = 900;

    // Piece index of the Zobrist tables.
    static constexpr int ZOBRIST_KING = 0;
    static constexpr int ZOBRIST_QUEEN = 1;
    static constexpr int ZOBRIST_ROOK = 2;
    static constexpr int ZOBRIST_KNIGHT = 3;
    static constexpr int ZOBRIST_BISHOP = 4;
    static constexpr int ZOBRIST_PAWN = 5;

    // Square number (a1 = 0 ... h8 = 63) to mailbox index, and back (border entries 0).
    static constexpr std::array<int, 64> BOARD64 = [] {
        std::array<int, 64> table{};
        for (int n = 0; n < 64; ++n) table[n] = 21 + (n / 8) * 10 + n % 8;
        return table;
    }();
    static constexpr std::array<int, 121> BOARD121 = [] {
        std::array<int, 121> table{};
        for (int n = 0; n < 64; ++n) table[BOARD64[n]] = n;
        return table;
    }();

    // Random keys [colour index 0 white, 1 black][piece index][square number], drawn afresh
    // on every run before the first search, and the key folded in on every move.
    using ZobristTable = std::array<std::array<std::array<std::int64_t, 64>, 6>, 2>;
    static const ZobristTable ZOBRIST_FACTORS;
    static const std::int64_t ZOBRIST_SIDE_TO_MOVE;

    // Copies the model's 121 cells into `target` and derives kings, material and key; the
    // has-castled flags start at 0, so only castling inside a search earns its bonus. Each
    // search fills a root array of its own, so that two engines never share one.
    static void fillBoardArray(const Board& board, KestrionBoardArray& target);

    // Plays `move` for `colour` (4 or 8) in place, saving the undo data in the move itself.
    // No legality test of any kind: the record must come from the generator for this board.
    static void makeMove(KestrionBoardArray& board, KestrionMove& move, int colour);

    // Takes back the last application of `move`; make and unmake must nest strictly.
    static void unmakeMove(KestrionBoardArray& board, const KestrionMove& move);

    // Recompute the king, material and key slots from the squares.
    static void setKingPositions(KestrionBoardArray& board);
    static void setMaterial(KestrionBoardArray& board);
    static void setZobristKey(KestrionBoardArray& board);
    static void setPositional(KestrionBoardArray& board);
    static void setPieceSquares(KestrionBoardArray& board);
    // The bit of a mailbox square in the piece-square slots.
    static std::int64_t getSquareBit(int square) {
        return static_cast<std::int64_t>(std::uint64_t{1} << BOARD121[square]);
    }
    static std::int64_t computeZobristKey(const KestrionBoardArray& board);

    // Zobrist piece index of a piece-type bit; anything but K, Q, R, N, B counts as a pawn.
    static int getZobristType(int type);
    // Material value of the piece in a square code (0 for kings, empty and border squares).
    static int getMaterialValue(std::int64_t code);
    // What the piece of a square code adds to the piece-square balance on `square`: White's
    // table value for a white piece, minus Black's for a black one, 0 for queens, empty and
    // border squares.
    static int getPositionalValue(std::int64_t code, int square) {
        return POSITIONAL_BY_PIECE[PIECE_OF_CODE[(code >> 2) & 0xFF]][square];
    }

    // Colour of a square code: 4, 8, or 0x400 when it holds no piece.
    static int getPieceColor(std::int64_t code) {
        return (code & OWNER_WHITE)   ? OWNER_WHITE
               : (code & OWNER_BLACK) ? OWNER_BLACK
                                      : FIELD_EMPTY;
    }
    static int invertColor(int colour) { return colour == OWNER_WHITE ? OWNER_BLACK : OWNER_WHITE; }
    static bool isEmptyField(std::int64_t code) { return (code & FIELD_EMPTY) != 0; }
    static bool isMovedField(std::int64_t code) { return (code & FIELD_MOVED) != 0; }
    static bool isEnemyPiece(std::int64_t code, int colour) {
        return getPieceColor(code) == invertColor(colour);
    }
    static bool isValidMoveToField(std::int64_t code, int colour) {
        return isEmptyField(code) || isEnemyPiece(code, colour);
    }

    // Move generation into a caller-owned list (see KestrionMoveList). Pseudo-legal moves
    // for the search's interior nodes, captures only for the quiescence search.
    static void generatePseudoMoveList(KestrionMoveList& moves, const KestrionBoardArray& board,
                                       int colour);
    static KestrionMoveList& generateHitMoveList(KestrionMoveList& moves,
                                                 const KestrionBoardArray& board, int colour);
    // Exactly the legal moves in generation order; allocates, so it is for the root only.
    static std::vector<KestrionMove> generateLegalMovesList(KestrionBoardArray& board, int colour);
    // Whether `colour`'s king, as the board's king slot records it, is attacked (also: whether
    // the side that just moved left its own king attacked); a missing king never is.
    static bool isInCheck(const KestrionBoardArray& board, int colour);
    // The pieces of `colour` pinned to its king: each stands alone between the king and an
    // enemy slider that moves along their line. As square bits (see getSquareBit); none
    // when the king slot holds no square of the board.
    static std::uint64_t getPinnedPieces(const KestrionBoardArray& board, int colour);
    // The generator's per-call tables in full (victim value per square of `colour`'s pieces,
    // and the squares that hold nothing or a piece of `colour`).
    static std::array<int, 120> getEnemyPiecesValues(const KestrionBoardArray& board, int colour);
    static std::array<bool, 120> getValidMoveFields(const KestrionBoardArray& board, int colour);

private:
    // Zobrist piece index of a square code's piece bit (pawn for anything unexpected).
    static constexpr std::array<std::int8_t, 64> TYPE_INDEX = [] {
        std::array<std::int8_t, 64> table{};
        table.fill(ZOBRIST_PAWN);
        table[PIECE_KING >> 4] = ZOBRIST_KING;
        table[PIECE_QUEEN >> 4] = ZOBRIST_QUEEN;
        table[PIECE_ROOK >> 4] = ZOBRIST_ROOK;
        table[PIECE_KNIGHT >> 4] = ZOBRIST_KNIGHT;
        table[PIECE_BISHOP >> 4] = ZOBRIST_BISHOP;
        return table;
    }();
    static constexpr std::array<int, 64> MATERIAL_OF_TYPE = [] {
        std::array<int, 64> table{};
        table[PIECE_QUEEN >> 4] = MATERIAL_QUEEN;
        table[PIECE_ROOK >> 4] = MATERIAL_ROOK;
        table[PIECE_BISHOP >> 4] = MATERIAL_BISHOP;
        table[PIECE_KNIGHT >> 4] = MATERIAL_KNIGHT;
        table[PIECE_PAWN >> 4] = MATERIAL_PAWN;
        return table;
    }();

    // Colour and piece bits of a square code (shifted down by two) to 1..6 for White's king,
    // queen, bishop, knight, rook, pawn and 7..12 for Black's; 0 for anything else.
    static constexpr std::array<std::uint8_t, 256> PIECE_OF_CODE = [] {
        std::array<std::uint8_t, 256> table{};
        constexpr int types[] = {PIECE_KING,   PIECE_QUEEN, PIECE_BISHOP,
                                 PIECE_KNIGHT, PIECE_ROOK,  PIECE_PAWN};
        for (int t = 0; t < 6; ++t) {
            table[(OWNER_WHITE | types[t]) >> 2] = static_cast<std::uint8_t>(1 + t);
            table[(OWNER_BLACK | types[t]) >> 2] = static_cast<std::uint8_t>(7 + t);
        }
        return table;
    }();
    static constexpr std::array<KestrionPieceSquareTable, 13> POSITIONAL_BY_PIECE = [] {
        using Ai = KestrionAiTools;
        const KestrionPieceSquareTable none{};  // queens count their material only
        const KestrionPieceSquareTable* white[] = {
            &Ai::KING_WHITE_VALUES,   &none,
            &Ai::BISHOP_WHITE_VALUES, &Ai::KNIGHT_WHITE_VALUES,
            &Ai::ROOK_WHITE_VALUES,   &Ai::PAWN_WHITE_VALUES};
        const KestrionPieceSquareTable* black[] = {
            &Ai::KING_BLACK_VALUES,   &none,
            &Ai::BISHOP_BLACK_VALUES, &Ai::KNIGHT_BLACK_VALUES,
            &Ai::ROOK_BLACK_VALUES,   &Ai::PAWN_BLACK_VALUES};
        std::array<KestrionPieceSquareTable, 13> tables{};
        for (int t = 0; t < 6; ++t) {
            for (int sq = 0; sq < 120; ++sq) {
                tables[1 + t][sq] = (*white[t])[sq];
                tables[7 + t][sq] = -(*black[t])[sq];
            }
        }
        return tables;
    }();

    static std::int64_t zobrist(int colourIndex, std::int64_t code, int square) {
        return ZOBRIST_FACTORS[colourIndex][TYPE_INDEX[(code >> 4) & 63]][BOARD121[square]];
    }
    static void makeCastling(KestrionBoardArray& board, KestrionMove& move, int colour);
};

inline int KestrionBoard::getZobristType(int type) {
    return (type & ~PIECE_MASK) == 0 ? TYPE_INDEX[(type >> 4) & 63] : ZOBRIST_PAWN;
}

inline int KestrionBoard::getMaterialValue(std::int64_t code) {
    return (code & FIELD_EMPTY) ? 0 : MATERIAL_OF_TYPE[(code >> 4) & 63];
}

// Castling moves king and rook together; the rook keeps its code, since the king's moved bit
// already ends both castling rights.
inline void KestrionBoard::makeCastling(KestrionBoardArray& board, KestrionMove& move, int colour) {
    const int me = colour == OWNER_BLACK ? 1 : 0;
    move.backupCastelingWhite = board[IDX_WHITE_CASTELING];
    move.backupCastelingBlack = board[IDX_BLACK_CASTELING];
    const int corner = move.castlingRook;
    const int rookTo = move.isCastlingShort() ? corner - 2 : corner + 3;
    std::int64_t positional =
        board[IDX_POSITIONAL] - getPositionalValue(board[move.from], move.from) -
        getPositionalValue(board[move.to], move.to) - getPositionalValue(board[corner], corner) -
        getPositionalValue(board[rookTo], rookTo);
    board[colour == OWNER_WHITE ? IDX_WHITE_KING : IDX_BLACK_KING] = move.to;
    board[colour == OWNER_WHITE ? IDX_WHITE_CASTELING : IDX_BLACK_CASTELING] = 1;
    board[move.to] = 0x812 + colour;
    board[move.from] = EMPTY_FIELD;
    std::int64_t key = board[IDX_ZOBRIST_KEY];
    key ^= ZOBRIST_FACTORS[me][ZOBRIST_KING][BOARD121[move.from]] ^
           ZOBRIST_FACTORS[me][ZOBRIST_KING][BOARD121[move.to]];
    board[rookTo] = board[corner];
    board[corner] = EMPTY_FIELD;
    key ^= ZOBRIST_FACTORS[me][ZOBRIST_ROOK][BOARD121[corner]] ^
           ZOBRIST_FACTORS[me][ZOBRIST_ROOK][BOARD121[rookTo]];
    board[IDX_ZOBRIST_KEY] = key;
    board[IDX_POSITIONAL] = positional + getPositionalValue(board[move.to], move.to) +
                            getPositionalValue(board[rookTo], rookTo);
    board[colour == OWNER_WHITE ? IDX_WHITE_PIECES : IDX_BLACK_PIECES] ^=
        getSquareBit(move.from) | getSquareBit(move.to) | getSquareBit(corner) |
        getSquareBit(rookTo);
}

inline void KestrionBoard::makeMove(KestrionBoardArray& board, KestrionMove& move, int colour) {
    const int me = colour == OWNER_BLACK ? 1 : 0;
    const int ownMaterial = colour == OWNER_WHITE ? IDX_WHITE_MATERIAL : IDX_BLACK_MATERIAL;
    const int opponentMaterial = colour == OWNER_WHITE ? IDX_BLACK_MATERIAL : IDX_WHITE_MATERIAL;
    const int from = move.from;
    const int to = move.to;
    // The move starts on a piece of the side to move and never lands on one of its own.
    assert((board[from] & colour) != 0 && (board[from] & move.piece) != 0);
    assert((board[to] & colour) == 0 || move.castlingType != KestrionMove::CASTLING_NONE);

    // 1. Everything unmakeMove needs.
    move.backupZobrist = board[IDX_ZOBRIST_KEY];
    move.backupFrom = board[from];
    move.backupTo = board[to];
    move.backupWhiteKing = board[IDX_WHITE_KING];
    move.backupBlackKing = board[IDX_BLACK_KING];
    move.backupWhiteMaterial = board[IDX_WHITE_MATERIAL];
    move.backupBlackMaterial = board[IDX_BLACK_MATERIAL];
    move.backupEpField = board[IDX_ENPASSANT_FIELD];
    move.backupPositional = board[IDX_POSITIONAL];
    move.backupWhitePieces = board[IDX_WHITE_PIECES];
    move.backupBlackPieces = board[IDX_BLACK_PIECES];
    if (move.enPassant) move.backupEpTakenField = board[move.enPassantTakenField];

    if (move.castlingType != KestrionMove::CASTLING_NONE) {
        const int corner = move.castlingRook;
        move.backupCastlingRook = board[corner];
        move.backupCastlingRookTo = board[move.isCastlingShort() ? corner - 2 : corner + 3];
        makeCastling(board, move, colour);
    } else {
        std::int64_t key = board[IDX_ZOBRIST_KEY];
        std::int64_t positional = board[IDX_POSITIONAL] - getPositionalValue(board[from], from) -
                                  getPositionalValue(board[to], to);
        // 2. A captured piece leaves the material sum and the key (a king takes nothing off).
        const std::int64_t victim = board[to];
        const int ownPieces = colour == OWNER_WHITE ? IDX_WHITE_PIECES : IDX_BLACK_PIECES;
        const int opponentPieces = colour == OWNER_WHITE ? IDX_BLACK_PIECES : IDX_WHITE_PIECES;
        board[ownPieces] ^= getSquareBit(from) | getSquareBit(to);
        if (victim & invertColor(colour)) {
            board[opponentPieces] &= ~getSquareBit(to);
            board[opponentMaterial] -= getMaterialValue(victim);
            key ^= zobrist(1 - me, victim, to);
            move.capture = true;
        }
        const int placed = move.promotion != move.piece ? move.promotion : move.piece;
        if (placed != move.piece) {
            board[ownMaterial] += MATERIAL_OF_TYPE[(placed >> 4) & 63] - MATERIAL_PAWN;
        }
        if (move.piece == PIECE_KING) {
            board[colour == OWNER_WHITE ? IDX_WHITE_KING : IDX_BLACK_KING] = to;
        }
        board[from] = EMPTY_FIELD;
        key ^= ZOBRIST_FACTORS[me][getZobristType(move.piece)][BOARD121[from]];
        board[to] = placed + colour + 0x802;
        key ^= ZOBRIST_FACTORS[me][getZobristType(placed)][BOARD121[to]];
        positional += getPositionalValue(board[to], to);
        if (move.enPassant) {
            const int taken = colour == OWNER_WHITE ? to - 10 : to + 10;
            positional -= getPositionalValue(board[taken], taken);
            board[opponentPieces] &= ~getSquareBit(taken);
            board[taken] = EMPTY_FIELD;
            board[opponentMaterial] -= MATERIAL_PAWN;
            key ^= ZOBRIST_FACTORS[1 - me][ZOBRIST_PAWN][BOARD121[taken]];
            move.capture = true;
        }
        board[IDX_ZOBRIST_KEY] = key;
        board[IDX_POSITIONAL] = positional;
    }
    board[IDX_ENPASSANT_FIELD] = move.leavingEnPassantField > 0 ? move.leavingEnPassantField : -1;
    board[IDX_ZOBRIST_KEY] ^= ZOBRIST_SIDE_TO_MOVE;
    // The piece squares follow the board: the mover's piece stands where it went.
    assert((board[colour == OWNER_WHITE ? IDX_WHITE_PIECES : IDX_BLACK_PIECES] &
            getSquareBit(move.to)) != 0);
}

inline void KestrionBoard::unmakeMove(KestrionBoardArray& board, const KestrionMove& move) {
    board[IDX_ZOBRIST_KEY] = move.backupZobrist;
    board[move.from] = move.backupFrom;
    board[move.to] = move.backupTo;
    board[IDX_BLACK_KING] = move.backupBlackKing;
    board[IDX_BLACK_MATERIAL] = move.backupBlackMaterial;
    board[IDX_WHITE_KING] = move.backupWhiteKing;
    board[IDX_WHITE_MATERIAL] = move.backupWhiteMaterial;
    board[IDX_ENPASSANT_FIELD] = move.backupEpField;
    board[IDX_POSITIONAL] = move.backupPositional;
    board[IDX_WHITE_PIECES] = move.backupWhitePieces;
    board[IDX_BLACK_PIECES] = move.backupBlackPieces;
    if (move.enPassant) board[move.enPassantTakenField] = move.backupEpTakenField;
    if (move.castlingType != KestrionMove::CASTLING_NONE) {
        const int corner = move.castlingRook;
        board[corner] = move.backupCastlingRook;
        board[move.isCastlingShort() ? corner - 2 : corner + 3] = move.backupCastlingRookTo;
        board[IDX_WHITE_CASTELING] = move.backupCastelingWhite;
        board[IDX_BLACK_CASTELING] = move.backupCastelingBlack;
    }
}

}  // namespace kestrion
