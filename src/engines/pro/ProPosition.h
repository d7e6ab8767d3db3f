#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engines/pro/ProBitboards.h"

namespace kestrion::pro {

// A move in 16 bits: from-square, to-square, kind and promotion piece. Castling is the king's
// move of two files. 0 is no move (a move's squares differ).
using Move = std::uint16_t;
constexpr Move NO_MOVE = 0;
enum MoveKind : int { NORMAL = 0, PROMOTION = 1, EN_PASSANT = 2, CASTLING = 3 };

constexpr Move makeMove(int from, int to, int kind = NORMAL, int promotion = KNIGHT) {
    return static_cast<Move>(from | (to << 6) | (kind << 12) | ((promotion - KNIGHT) << 14));
}
constexpr int moveFrom(Move m) { return m & 63; }
constexpr int moveTo(Move m) { return (m >> 6) & 63; }
constexpr int moveKind(Move m) { return (m >> 12) & 3; }
constexpr int movePromotion(Move m) { return ((m >> 14) & 3) + KNIGHT; }

// Coordinates as the engine protocols write them: e2e4, e7e8q.
std::string moveText(Move move);

// Castling rights: bits for White short, White long, Black short, Black long.
enum CastlingRight : int { WHITE_SHORT = 1, WHITE_LONG = 2, BLACK_SHORT = 4, BLACK_LONG = 8 };

// What make takes from the position and unmake gives back.
struct Undo {
    std::uint64_t key;
    std::uint8_t captured;
    std::uint8_t castling;
    std::uint8_t enPassant;
    int halfMoves;
};

// Kestrion Pro's position: pieces by type and by colour, the piece on each square, castling
// rights, the en-passant square, the half-move clock and an incremental Zobrist key. The
// en-passant square is kept only when a pawn of the side to move stands next to the pawn
// that passed, so that positions equal for the repetition rule have equal keys.
class Position {
public:
    // The start position.
    Position();
    // A position in Forsyth-Edwards notation; the move counters may be left out. An
    // EngineException names what does not read.
    static Position fromFen(const std::string& fen);
    std::string toFen() const;

    int sideToMove() const { return side_; }
    Bitboard pieces() const { return colours_[WHITE] | colours_[BLACK]; }
    Bitboard pieces(int colour) const { return colours_[colour]; }
    Bitboard pieces(int colour, int type) const { return colours_[colour] & types_[type]; }
    Bitboard piecesOfType(int type) const { return types_[type]; }
    int pieceOn(int square) const { return board_[square]; }
    int kingSquare(int colour) const { return lsb(pieces(colour, KING)); }
    int castlingRights() const { return castling_; }
    int enPassantSquare() const { return enPassant_; }
    int halfMoveClock() const { return halfMoves_; }
    std::uint64_t key() const { return key_; }

    // Pieces of both colours that attack `square` with these squares occupied.
    Bitboard attackersTo(int square, Bitboard occupied) const;
    bool isAttacked(int square, int byColour) const {
        return (attackersTo(square, pieces()) & colours_[byColour]) != 0;
    }
    Bitboard checkers() const {
        return attackersTo(kingSquare(side_), pieces()) & colours_[side_ ^ 1];
    }
    bool inCheck() const { return checkers() != 0; }
    // False for the bare kings and for a king with one knight or bishop against the lone
    // king, where no sequence of moves mates.
    bool hasMatingMaterial() const {
        const int count = popCount(pieces());
        return count > 3 || (count == 3 && (piecesOfType(KNIGHT) | piecesOfType(BISHOP)) == 0);
    }
    // Whether the move takes a piece (en passant included).
    bool isCapture(Move move) const {
        return moveKind(move) == EN_PASSANT ||
               (board_[moveTo(move)] != NO_PIECE && moveKind(move) != CASTLING);
    }
    // The type of the piece a capture takes.
    int capturedType(Move move) const {
        return moveKind(move) == EN_PASSANT ? PAWN : pieceType(board_[moveTo(move)]);
    }
    // Captures and promotions: the moves quiescence looks at.
    bool isNoisy(Move move) const { return isCapture(move) || moveKind(move) == PROMOTION; }
    // Whether the move puts the opponent in check (before it is made). Most moves neither start
    // nor end on a line with the king nor land a knight's jump from it: they can give no
    // check, directly or by uncovering one, and are told so here, without the full test.
    bool givesCheck(Move move) const {
        const int king = kingSquare(side_ ^ 1);
        if (moveKind(move) != CASTLING && moveKind(move) != EN_PASSANT &&
            !((bit(moveFrom(move)) | bit(moveTo(move))) & Attacks::rays(king)) &&
            !(bit(moveTo(move)) & Attacks::knight(king))) {
            return false;
        }
        return checksAfter(move, king);
    }
    // Pieces of `colour` that stand alone between `king` and a slider of `sliderColour` on a
    // line with it: with the king of the same colour, the pinned pieces; with the other king,
    // those whose move off the line uncovers a check.
    Bitboard loneBlockers(int king, int sliderColour, int colour) const;
    // What testing many moves for check needs once: the squares from which each kind of piece
    // of the side to move would attack the enemy king, and the own pieces that stand alone
    // between an own slider and that king, whose moves off the line uncover a check.
    struct CheckInfo {
        std::array<Bitboard, PIECE_TYPES> squares;
        Bitboard discoverers;
        int king;
    };
    CheckInfo checkInfo() const;
    // givesCheck by the position's CheckInfo: the same answer, cheaper for each of many moves.
    bool givesCheck(Move move, const CheckInfo& info) const {
        if (moveKind(move) != NORMAL) return checksAfter(move, info.king);
        const int from = moveFrom(move);
        const int to = moveTo(move);
        if (info.squares[pieceType(board_[from])] & bit(to)) return true;
        return (info.discoverers & bit(from)) && !(Attacks::line(info.king, from) & bit(to));
    }
    // Whether a move from a table or a killer slot is legal here.
    bool isLegal(Move move) const;

    void makeMove(Move move, Undo& undo);
    void unmakeMove(Move move, const Undo& undo);
    // Hands the move to the opponent without a move on the board.
    void makeNullMove(Undo& undo);
    void unmakeNullMove(const Undo& undo);

    // The key computed from scratch (tests of the incremental one).
    std::uint64_t computeKey() const;

private:
    // givesCheck without the quick answer: every square and piece the move changes, with the
    // enemy king on `king`.
    bool checksAfter(Move move, int king) const;
    struct Empty {};
    explicit Position(Empty) {}
    void put(int piece, int square);
    void remove(int square);
    void setEnPassantIfCapturable(int square);

    std::array<Bitboard, PIECE_TYPES> types_{};
    std::array<Bitboard, 2> colours_{};
    std::array<std::uint8_t, 64> board_{};
    int side_ = WHITE;
    int castling_ = 0;
    int enPassant_ = NO_SQUARE;
    int halfMoves_ = 0;
    int fullMoves_ = 1;
    std::uint64_t key_ = 0;
};

// The Zobrist keys: a fixed sequence, the same on every run, so that a one-thread search is
// the same on every run.
struct Zobrist {
    std::array<std::array<std::uint64_t, 64>, 12> pieces{};
    std::array<std::uint64_t, 16> castling{};
    std::array<std::uint64_t, 8> enPassantFile{};
    std::uint64_t blackToMove = 0;
};
const Zobrist& zobrist();

}  // namespace kestrion::pro
