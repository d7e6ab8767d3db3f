#pragma once

#include <cstdint>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionMove.h"

namespace kestrion {

// The legality test of one node's generated moves, knowing what the node's position tells
// before any of them is played: whether the mover's king is in check, and which of its own
// pieces are pinned to it. A move of a king that is not in check can only expose it when it
// is a king move, takes en passant (two pieces leave one rank) or moves a pinned piece: any
// other move vacates one square that no enemy slider looks through to the king, and fills or
// captures on another, which can only block. Only those few moves need the attack test after
// they are made; every answer is the one the attack test would give.
class KestrionLegalityFilter {
public:
    // For `colour` to move on `board`, before any of the node's moves is made; `inCheck` is
    // whether its king is attacked there.
    KestrionLegalityFilter(int colour, bool inCheck) : colour_(colour), inCheck_(inCheck) {}

    bool isInCheck() const { return inCheck_; }

    // Whether `move`, not yet made on `board` (the node's position), needs the attack test
    // after it is made. The pinned pieces are looked for once, on the first move from a square
    // on one of the king's lines, since most nodes of a search cut off before that.
    bool mayExposeKing(const KestrionBoardArray& board, const KestrionMove& move) {
        // The generator only castles when the king's square, the square it crosses and the
        // square it lands on are all safe, and the rook's move opens no line to the king.
        if (move.castlingType != KestrionMove::CASTLING_NONE) return false;
        if (inCheck_ || move.piece == PIECE_KING || move.enPassant) return true;
        if (!KestrionBoard::canExposeKing(board, move, colour_)) return false;
        if (!pinsKnown_) {
            pinned_ = KestrionBoard::getPinnedPieces(board, colour_);
            pinsKnown_ = true;
        }
        return (pinned_ & static_cast<std::uint64_t>(KestrionBoard::getSquareBit(move.from))) != 0;
    }

    // Whether `move`, made on `board` after mayExposeKing gave `needsTest` for it, left the
    // mover's king attacked.
    bool leavesKingAttacked(const KestrionBoardArray& board, bool needsTest) const {
        return needsTest && KestrionBoard::isKingSlotAttacked(board, colour_);
    }

private:
    int colour_;
    bool inCheck_;
    bool pinsKnown_ = false;
    std::uint64_t pinned_ = 0;
};

}  // namespace kestrion
