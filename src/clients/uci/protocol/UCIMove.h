#pragma once

#include <string>

#include "model/move/Move.h"
#include "model/move/MoveInput.h"

namespace kestrion {

// The protocol's move text: from- and to-square and, for a promotion, the lower-case letter
// of the new piece ("e2e4", "e7e8q"). Castling is the king's two-square step ("e1g1").
namespace UCIMove {

// A move input of a move text. The squares must be a1..h8 and the promotion one of q r b n
// (either case); whether the move is legal is the game's question. Throws UCIInputException.
MoveInput parse(const std::string& text);

// The move text of a recorded move.
std::string format(const Move& move);

}  // namespace UCIMove
}  // namespace kestrion
