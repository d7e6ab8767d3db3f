#pragma once

#include <string>

#include "model/move/Move.h"
#include "model/move/MoveInput.h"

namespace kestrion {

// The board program's coordinate move text (e2e4, e7e8q) and the game model's moves.
namespace XBoardMove {

// Reads a coordinate move: from-square, to-square and an optional promotion letter (K, Q, N,
// B, R or P in either case). Squares are not checked here: entering the move into the game
// does that. Throws XBoardMoveParsingException "Unable to parse XBoard (move) command: "
// followed by the text and the reason.
MoveInput xBoard2Kest(const std::string& text);

// The text the board program reads: "O-O" and "O-O-O" for castling, otherwise the two
// squares and, for a promotion, the lower-case piece letter (a7a8q).
std::string kest2XBoard(const Move& move);

}  // namespace XBoardMove
}  // namespace kestrion
