#pragma once

#include <string>
#include <vector>

#include "engines/kestrion/board/KestrionMove.h"

namespace kestrion {

// From notation to engine moves: finds the engine move that a move text in standard
// algebraic notation denotes, as the opening book writes its lines.
namespace KestrionMoveTools {

// The one record of `moves` (in practice the legal root moves) that `san` denotes, the
// record itself rather than a copy. Castling is recognised by the prefixes "O-O-O" and "O-O";
// otherwise one trailing "+" or "#" is ignored, "=X" names a required promotion, and the
// piece letter, origin file, rank or square narrow the candidates. No or several candidates
// are a GameIllegalMoveException ("No unique move found. N oldmove: SAN"); a missing
// castling says "Castling long move not found" / "Castling short move not found". A text
// that cannot be taken apart (an unknown piece or promotion letter, say) denotes no move.
// `moves` is never changed.
KestrionMove& findMove(const std::string& san, std::vector<KestrionMove>& moves);

}  // namespace KestrionMoveTools
}  // namespace kestrion
