#include "engines/kestrion/board/KestrionMoveTools.h"

#include <optional>

#include "model/game/GameException.h"
#include "model/move/MoveException.h"
#include "model/move/MoveTools.h"

namespace kestrion::KestrionMoveTools {

// Castling by its prefix, everything else through the model's SAN pattern, so that the book
// reads move texts exactly as the game record does; exactly one candidate must remain.
KestrionMove& findMove(const std::string& san, std::vector<KestrionMove>& moves) {
    if (san.starts_with("O-O-O")) {
        for (KestrionMove& move : moves) {
            if (move.isCastlingLong()) return move;
        }
        throw GameIllegalMoveException("Castling long move not found");
    }
    if (san.starts_with("O-O")) {
        for (KestrionMove& move : moves) {
            if (move.isCastlingShort()) return move;
        }
        throw GameIllegalMoveException("Castling short move not found");
    }
    // A text that cannot be taken apart denotes no move.
    std::optional<MoveTools::SanPattern> pattern;
    try {
        pattern = MoveTools::readSanPattern(san);
    } catch (const MoveException&) {
    }
    KestrionMove* found = nullptr;
    int candidates = 0;
    for (KestrionMove& move : moves) {
        if (!pattern || !pattern->matches(move.piece, move.getFromSquareName(),
                                          move.getToSquareName(), move.promotion)) {
            continue;
        }
        found = &move;
        ++candidates;
    }
    if (candidates != 1) MoveTools::throwNotUnique(candidates, san);
    return *found;
}

}  // namespace kestrion::KestrionMoveTools
