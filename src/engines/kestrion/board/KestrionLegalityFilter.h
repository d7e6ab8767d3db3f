#pragma once

#include <array>
#include <cstdint>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionMove.h"
#include "engines/kestrion/board/pieces/KestrionPiece.h"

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
    KestrionLegalityFilter(const KestrionBoardArray& board, int colour, bool inCheck)
        : colour_(colour),
          inCheck_(inCheck),
          kingLines_(KING_LINES[board[colour == OWNER_WHITE ? KestrionBoard::IDX_WHITE_KING
                                                            : KestrionBoard::IDX_BLACK_KING]]) {}

    bool isInCheck() const { return inCheck_; }

    // Whether `move`, not yet made on `board` (the node's position), needs the attack test
    // after it is made. The pinned pieces are looked for once, on the first move from a square
    // on one of the king's lines, since most nodes of a search cut off before that.
    bool mayExposeKing(const KestrionBoardArray& board, const KestrionMove& move) {
        // The generator only castles when the king's square, the square it crosses and the
        // square it lands on are all safe, and the rook's move opens no line to the king.
        if (move.castlingType != KestrionMove::CASTLING_NONE) return false;
        if (inCheck_ || move.piece == PIECE_KING || move.enPassant) return true;
        const auto from = static_cast<std::uint64_t>(KestrionBoard::getSquareBit(move.from));
        if (!(kingLines_ & from)) return false;
        if (!pinsKnown_) {
            pinned_ = KestrionBoard::getPinnedPieces(board, colour_);
            pinsKnown_ = true;
        }
        return (pinned_ & from) != 0;
    }

    // Outside check: the squares (as square bits) of the king and of the pieces pinned to it,
    // the only squares besides en passant whose moves mayExposeKing tests.
    std::uint64_t getExposingSquares(const KestrionBoardArray& board) {
        if (!pinsKnown_) {
            pinned_ = KestrionBoard::getPinnedPieces(board, colour_);
            pinsKnown_ = true;
        }
        return pinned_ | static_cast<std::uint64_t>(KestrionBoard::getSquareBit(static_cast<int>(
                             board[colour_ == OWNER_WHITE ? KestrionBoard::IDX_WHITE_KING
                                                          : KestrionBoard::IDX_BLACK_KING])));
    }

    // Whether `move`, not yet made on `board` (the node's position), is sure to leave the king
    // attacked, found without making it. In check, a capture by another piece than the king
    // (not en passant) that does not take a piece giving check is: every other piece giving
    // check still does, for the capture lands on no square between it and the king (those
    // are empty), and leaving a square only opens lines. The checking pieces are looked for
    // once, on the first such capture.
    bool cannotEscapeCheck(const KestrionBoardArray& board, const KestrionMove& move) {
        if (!inCheck_ || move.piece == PIECE_KING || move.enPassant) return false;
        const auto target = static_cast<std::uint64_t>(KestrionBoard::getSquareBit(move.to));
        const auto enemies = static_cast<std::uint64_t>(
            board[colour_ == OWNER_WHITE ? KestrionBoard::IDX_BLACK_PIECES
                                         : KestrionBoard::IDX_WHITE_PIECES]);
        if (!(enemies & target)) return false;
        if (!checkersKnown_) {
            checkers_ = KestrionPiece::getAttackers(
                board,
                static_cast<int>(board[colour_ == OWNER_WHITE ? KestrionBoard::IDX_WHITE_KING
                                                              : KestrionBoard::IDX_BLACK_KING]),
                colour_);
            checkersKnown_ = true;
        }
        return !(checkers_ & target);
    }

    // Whether `move`, made on `board` after mayExposeKing gave `needsTest` for it, left the
    // mover's king attacked.
    bool leavesKingAttacked(const KestrionBoardArray& board, bool needsTest) const {
        return needsTest && KestrionBoard::isInCheck(board, colour_);
    }

private:
    // The squares on a rank, file or diagonal through a square (the square itself not), by
    // mailbox square: the union of the square's eight rays. None for the squares off the
    // board, among them a missing king's slot.
    static constexpr std::array<std::uint64_t, 121> KING_LINES = [] {
        std::array<std::uint64_t, 121> table{};
        for (int king = 0; king < 64; ++king) {
            for (const std::uint64_t ray : KestrionPiece::RAYS[king]) {
                table[KestrionBoard::BOARD64[king]] |= ray;
            }
        }
        return table;
    }();

    int colour_;
    bool inCheck_;
    std::uint64_t kingLines_;
    bool pinsKnown_ = false;
    std::uint64_t pinned_ = 0;
    bool checkersKnown_ = false;
    std::uint64_t checkers_ = 0;
};

}  // namespace kestrion
