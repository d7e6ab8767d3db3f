#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engines/kestrion/ai/KestrionAiTools.h"
#include "engines/kestrion/board/KestrionMove.h"
#include "engines/kestrion/board/KestrionMoveList.h"
#include "model/board/Board.h"

namespace kestrion {

// The engine's position: the 10 x 12 mailbox of square codes (the model's codes, unchanged)
// followed by eight bookkeeping slots and five more that spare the search rescanning the
// board: the evaluation's piece-square balance, where each side's pieces stand and where its
// pawns stand. A copy is one flat copy of about 1 KiB, which is what every search task gets.
using KestrionBoardArray = std::array<std::int64_t, 133>;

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
    // The squares of each side's pawns, as bits like the piece squares, so that the capture
    // generator tests all pawns at once.
    static constexpr int IDX_WHITE_PAWNS = 131;
    static constexpr int IDX_BLACK_PAWNS = 132;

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
    // What a piece on a square adds to the key and to the piece-square balance, by piece
    // index (see PIECE_OF_CODE) and square number, side by side so that a move finds both at
    // one address; nothing for index 0.
    struct PieceSquare {
        std::int64_t key;
        std::int64_t positional;
    };
    using PieceSquareTable = std::array<std::array<PieceSquare, 64>, 13>;
    static const PieceSquareTable PIECE_SQUARES;

    // Copies the model's 121 cells into `target` and derives kings, material and key; the
    // has-castled flags start at 0, so only castling inside a search earns its bonus. Each
    // search fills a root array of its own, so that two engines never share one.
    static void fillBoardArray(const Board& board, KestrionBoardArray& target);

    // Plays `move` for `colour` (4 or 8) in place, saving the undo data in the move itself.
    // No legality test of any kind: the record must come from the generator for this board.
    // Always inlined: it runs for every move searched, and the call with its register saves
    // cost a tenth of its work.
    [[gnu::always_inline]] static void makeMove(KestrionBoardArray& board, KestrionMove& move,
                                                int colour);

    // Takes back the last application of `move`; make and unmake must nest strictly.
    static void unmakeMove(KestrionBoardArray& board, const KestrionMove& move);

    // What `move`, any move but castling, adds to the evaluation of `colour`, who makes it:
    // the material it captures or wins by promotion and the change of the piece-square
    // balance, exactly what makeMove adds to the slots the evaluation reads. So a search can
    // tell a move's score without making it.
    static int getEvaluationGain(const KestrionBoardArray& board, const KestrionMove& move,
                                 int colour);
    // The Zobrist key makeMove leaves for `move`, any move but castling, computed without
    // making it: so that a search can start fetching the table's entry for it early.
    static std::int64_t getKeyAfter(const KestrionBoardArray& board, const KestrionMove& move,
                                    int colour);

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
    // The pseudo-legal moves of the pieces of `colour` that stand on `from` (square bits, see
    // getSquareBit), in the order generatePseudoMoveList has them.
    static void generatePseudoMovesFrom(KestrionMoveList& moves, const KestrionBoardArray& board,
                                        int colour, std::uint64_t from);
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

    // Material value by piece index (see PIECE_OF_CODE).
    static constexpr std::array<int, 13> MATERIAL_OF_PIECE = [] {
        std::array<int, 13> table{};
        constexpr int values[] = {
            0, MATERIAL_QUEEN, MATERIAL_BISHOP, MATERIAL_KNIGHT, MATERIAL_ROOK, MATERIAL_PAWN};
        for (int t = 0; t < 6; ++t) table[1 + t] = table[7 + t] = values[t];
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
    static void makePieceMove(KestrionBoardArray& board, KestrionMove& move, int colour, int me,
                              std::int64_t mover, std::int64_t victim);
};

static_assert(std::tuple_size_v<decltype(KestrionMove::backupSlots)> ==
                  KestrionBoard::IDX_BLACK_PAWNS - KestrionBoard::IDX_ENPASSANT_FIELD + 1,
              "a move saves every bookkeeping slot");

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
    // Colour index: each side's king, material and piece-square slots are White's plus it.
    const int me = colour == OWNER_BLACK ? 1 : 0;
    const int from = move.from;
    const int to = move.to;
    const std::int64_t mover = board[from];
    const std::int64_t victim = board[to];
    // The move starts on a piece of the side to move and never lands on one of its own.
    assert((mover & colour) != 0 && (mover & move.piece) != 0);
    assert((victim & colour) == 0 || move.castlingType != KestrionMove::CASTLING_NONE);

    // 1. Everything unmakeMove needs: the two squares and all bookkeeping slots in one block.
    std::memcpy(move.backupSlots.data(), board.data() + IDX_ENPASSANT_FIELD,
                sizeof(move.backupSlots));
    move.backupFrom = mover;
    move.backupTo = victim;
    if (move.enPassant) move.backupEpTakenField = board[move.enPassantTakenField];

    if (move.castlingType != KestrionMove::CASTLING_NONE) {
        const int corner = move.castlingRook;
        move.backupCastlingRook = board[corner];
        move.backupCastlingRookTo = board[move.isCastlingShort() ? corner - 2 : corner + 3];
        makeCastling(board, move, colour);
    } else {
        makePieceMove(board, move, colour, me, mover, victim);
    }
    board[IDX_ENPASSANT_FIELD] = move.leavingEnPassantField > 0 ? move.leavingEnPassantField : -1;
    board[IDX_ZOBRIST_KEY] ^= ZOBRIST_SIDE_TO_MOVE;
    // The piece squares follow the board: the mover's piece stands where it went.
    assert((board[IDX_WHITE_PIECES + me] & getSquareBit(move.to)) != 0);
}

// Every move but castling. Key, material and piece-square balance change by table lookups
// per piece (see PIECE_OF_CODE): the mover leaves `from`, what it becomes (the promotion
// piece, else itself) arrives on `to`, a victim leaves.
inline void KestrionBoard::makePieceMove(KestrionBoardArray& board, KestrionMove& move, int colour,
                                         int me, std::int64_t mover, std::int64_t victim) {
    const int from = move.from;
    const int to = move.to;
    const int nFrom = BOARD121[from];
    const int nTo = BOARD121[to];
    const std::int64_t placed = move.promotion + colour + 0x802;
    const int moverPiece = PIECE_OF_CODE[(mover >> 2) & 0xFF];
    const int placedPiece = PIECE_OF_CODE[(placed >> 2) & 0xFF];
    const PieceSquare& leaving = PIECE_SQUARES[moverPiece][nFrom];
    const PieceSquare& arriving = PIECE_SQUARES[placedPiece][nTo];
    std::int64_t key = board[IDX_ZOBRIST_KEY] ^ leaving.key ^ arriving.key;
    std::int64_t positional = board[IDX_POSITIONAL] - leaving.positional + arriving.positional;
    board[IDX_WHITE_PIECES + me] ^= getSquareBit(from) | getSquareBit(to);
    if (move.piece == PIECE_PAWN) {
        // A promoted pawn leaves the pawn squares.
        board[IDX_WHITE_PAWNS + me] ^=
            getSquareBit(from) | (move.promotion == PIECE_PAWN ? getSquareBit(to) : 0);
    }
    // A captured piece leaves the material sum and the key (a king takes nothing off).
    if (victim & invertColor(colour)) {
        const int victimPiece = PIECE_OF_CODE[(victim >> 2) & 0xFF];
        board[IDX_BLACK_PIECES - me] &= ~getSquareBit(to);
        board[IDX_BLACK_PAWNS - me] &= ~getSquareBit(to);
        board[IDX_BLACK_MATERIAL - me] -= MATERIAL_OF_PIECE[victimPiece];
        const PieceSquare& taken = PIECE_SQUARES[victimPiece][nTo];
        key ^= taken.key;
        positional -= taken.positional;
        move.capture = true;
    }
    if (move.promotion != move.piece) {
        board[IDX_WHITE_MATERIAL + me] += MATERIAL_OF_PIECE[placedPiece] - MATERIAL_PAWN;
    }
    if (move.piece == PIECE_KING) board[IDX_WHITE_KING + me] = to;
    board[from] = EMPTY_FIELD;
    board[to] = placed;
    if (move.enPassant) {
        const int taken = colour == OWNER_WHITE ? to - 10 : to + 10;
        positional -= getPositionalValue(board[taken], taken);
        board[IDX_BLACK_PIECES - me] &= ~getSquareBit(taken);
        board[IDX_BLACK_PAWNS - me] &= ~getSquareBit(taken);
        board[taken] = EMPTY_FIELD;
        board[IDX_BLACK_MATERIAL - me] -= MATERIAL_PAWN;
        key ^= ZOBRIST_FACTORS[1 - me][ZOBRIST_PAWN][BOARD121[taken]];
        move.capture = true;
    }
    board[IDX_ZOBRIST_KEY] = key;
    board[IDX_POSITIONAL] = positional;
}

inline int KestrionBoard::getEvaluationGain(const KestrionBoardArray& board,
                                            const KestrionMove& move, int colour) {
    assert(move.castlingType == KestrionMove::CASTLING_NONE);
    const std::int64_t placed = move.promotion + colour + 0x802;
    const std::int64_t victim = board[move.to];
    std::int64_t positional = getPositionalValue(placed, move.to) -
                              getPositionalValue(board[move.from], move.from) -
                              getPositionalValue(victim, move.to);
    int material =
        getMaterialValue(victim) + getMaterialValue(placed) - getMaterialValue(board[move.from]);
    if (move.enPassant) {
        positional -= getPositionalValue(board[move.enPassantTakenField], move.enPassantTakenField);
        material += MATERIAL_PAWN;
    }
    return material + static_cast<int>(colour == OWNER_WHITE ? positional : -positional);
}

inline std::int64_t KestrionBoard::getKeyAfter(const KestrionBoardArray& board,
                                               const KestrionMove& move, int colour) {
    assert(move.castlingType == KestrionMove::CASTLING_NONE);
    const int nTo = BOARD121[move.to];
    const std::int64_t placed = move.promotion + colour + 0x802;
    // No piece (index 0) adds nothing to the key, so an empty target square needs no test.
    std::int64_t key =
        board[IDX_ZOBRIST_KEY] ^ ZOBRIST_SIDE_TO_MOVE ^
        PIECE_SQUARES[PIECE_OF_CODE[(board[move.from] >> 2) & 0xFF]][BOARD121[move.from]].key ^
        PIECE_SQUARES[PIECE_OF_CODE[(placed >> 2) & 0xFF]][nTo].key ^
        PIECE_SQUARES[PIECE_OF_CODE[(board[move.to] >> 2) & 0xFF]][nTo].key;
    if (move.enPassant) {
        key ^= ZOBRIST_FACTORS[colour == OWNER_WHITE ? 1 : 0][ZOBRIST_PAWN]
                              [BOARD121[move.enPassantTakenField]];
    }
    return key;
}

inline void KestrionBoard::unmakeMove(KestrionBoardArray& board, const KestrionMove& move) {
    std::memcpy(board.data() + IDX_ENPASSANT_FIELD, move.backupSlots.data(),
                sizeof(move.backupSlots));
    board[move.from] = move.backupFrom;
    board[move.to] = move.backupTo;
    if (move.enPassant) board[move.enPassantTakenField] = move.backupEpTakenField;
    if (move.castlingType != KestrionMove::CASTLING_NONE) {
        const int corner = move.castlingRook;
        board[corner] = move.backupCastlingRook;
        board[move.isCastlingShort() ? corner - 2 : corner + 3] = move.backupCastlingRookTo;
    }
}

}  // namespace kestrion
