#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/move/MoveInput.h"

namespace kestrion {

// One engine move together with everything needed to take it back. Records live in
// preallocated lists and are overwritten in place by set(), so the search never allocates per
// node; the backup fields describe only the record's last application by makeMove.
class KestrionMove {
public:
    // Castling kinds of castlingType.
    static constexpr int CASTLING_NONE = 0;
    static constexpr int CASTLING_SHORT = 1;
    static constexpr int CASTLING_LONG = 2;

    KestrionMove() = default;

    // All fields back to their initial values, except `valid`, which belongs to the list.
    // Written field by field: a whole-record assignment from a temporary costs a stack copy
    // on every generated move.
    void reset() {
        from = to = piece = promotion = -1;
        leavingEnPassantField = enPassantTakenField = castlingRook = -1;
        castlingType = CASTLING_NONE;
        score = scoreDepth = orderingScore = 0;
        enPassant = capture = false;
        backupFrom = backupTo = -1;
        backupEpTakenField = 0;
        backupCastlingRook = backupCastlingRookTo = -1;
        backupSlots.fill(-1);
    }

    // A fresh move record; the generator adds capture, en-passant, castling and ordering data.
    void set(int fromSquare, int toSquare, int movingPiece, int promotionPiece,
             int leavingEnPassant) {
        reset();
        from = fromSquare;
        to = toSquare;
        piece = movingPiece;
        promotion = promotionPiece;
        leavingEnPassantField = leavingEnPassant;
        valid = true;
    }
    void set(int fromSquare, int toSquare, int movingPiece) {
        set(fromSquare, toSquare, movingPiece, movingPiece, -1);
    }
    void set(int fromSquare, int toSquare, int movingPiece, int promotionPiece) {
        set(fromSquare, toSquare, movingPiece, promotionPiece, -1);
    }

    // set() for the generators, which write thousands of records per search: the same move
    // fields, but the undo fields keep whatever they held, since makeMove writes every undo
    // field that unmakeMove will read before it reads it.
    void setGenerated(int fromSquare, int toSquare, int movingPiece, int promotionPiece,
                      int leavingEnPassant) {
        from = fromSquare;
        to = toSquare;
        piece = movingPiece;
        promotion = promotionPiece;
        leavingEnPassantField = leavingEnPassant;
        enPassantTakenField = castlingRook = -1;
        castlingType = CASTLING_NONE;
        score = scoreDepth = orderingScore = 0;
        enPassant = capture = false;
        valid = true;
    }
    void setGenerated(int fromSquare, int toSquare, int movingPiece) {
        setGenerated(fromSquare, toSquare, movingPiece, movingPiece, -1);
    }
    void setGenerated(int fromSquare, int toSquare, int movingPiece, int promotionPiece) {
        setGenerated(fromSquare, toSquare, movingPiece, promotionPiece, -1);
    }

    bool isCastlingShort() const { return castlingType == CASTLING_SHORT; }
    bool isCastlingLong() const { return castlingType == CASTLING_LONG; }
    bool isPromotion() const { return promotion != piece; }

    std::string getFromSquareName() const;
    std::string getToSquareName() const;

    // Root-move order: -1 when this record scores higher than `other`, 0 when equal, 1 when
    // lower or when there is no other record; sorting with it puts the best move first.
    int compareTo(const KestrionMove* other) const;

    // The move in the model's vocabulary: squares and promotion piece, unscored (score and
    // score depth -1), or scored with this record's score and score depth.
    MoveInput convertToMoveInput() const;
    MoveInput convertToScoredMoveInput() const;

    // Coordinate text as engine protocols write it: e2e4, a7a8q.
    std::string getCoordinateText() const;

    // Squares, piece bits and the castling kind all fit 16 bits: the generators write these
    // fields for every move, and narrow ones are fewer bytes to write.
    std::int16_t from = -1;
    std::int16_t to = -1;
    std::int16_t piece = -1;
    std::int16_t promotion = -1;
    std::int16_t leavingEnPassantField = -1;
    std::int16_t enPassantTakenField = -1;
    std::int16_t castlingType = CASTLING_NONE;
    std::int16_t castlingRook = -1;
    int score = 0;
    int scoreDepth = 0;
    int orderingScore = 0;
    bool enPassant = false;
    bool capture = false;
    bool valid = false;

    std::int64_t backupFrom = -1;
    std::int64_t backupTo = -1;
    std::int64_t backupEpTakenField = 0;
    std::int64_t backupCastlingRook = -1;
    std::int64_t backupCastlingRookTo = -1;
    // The board's bookkeeping slots (KestrionBoard::IDX_ENPASSANT_FIELD to IDX_BLACK_PAWNS:
    // en-passant square, kings, material, key, castled flags, piece-square balance, piece and
    // pawn squares) before the move, saved and restored as one block.
    std::array<std::int64_t, 13> backupSlots{};
};

}  // namespace kestrion
