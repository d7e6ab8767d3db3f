#pragma once

#include <array>
#include <string>

#include "model/board/Board.h"

namespace kestrion {

// The position a board program sets up with the edit command, square by square:
//   c     the colour of the pieces placed next changes (white first)
//   Pa4   a piece of that colour (P, N, B, R, Q or K) on a square, replacing what stood there
//   xa4   the square is emptied
//   #     the board is cleared
//   .     the set-up is complete
// The side to move is not part of it: it stays the one the edit command was sent for.
class XBoardPositionEditor {
public:
    // Starts from the position on the board, with white pieces.
    explicit XBoardPositionEditor(const Board& board);

    // Applies one subcommand; false for "." (the set-up is complete). A line it cannot read is
    // std::invalid_argument and changes nothing.
    bool apply(const std::string& line);

    // The FEN of the position set up, for the side to move given. Kings and rooks on their
    // start squares keep the right to castle; no pawn can be taken en passant.
    std::string getFEN(int colorToMove) const;

private:
    char& square(const std::string& name);

    // Index 0 is a8, 7 is h8, 56 is a1: the order of a FEN placement. ' ' is an empty square.
    std::array<char, 64> squares_{};
    bool white_ = true;
};

}  // namespace kestrion
