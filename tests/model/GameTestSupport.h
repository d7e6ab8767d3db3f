#pragma once

#include <string>
#include <vector>

#include "model/game/Game.h"
#include "model/move/MoveInput.h"
#include "model/move/MoveTools.h"

namespace kestrion::test {

// Coordinate texts (e2e4, a7a8q) of a move list, for compact expectations.
inline std::vector<std::string> coordinates(const std::vector<MoveInput>& moves) {
    std::vector<std::string> texts;
    for (const MoveInput& m : moves) {
        texts.push_back(MoveTools::getCoordinateText(m.getFrom(), m.getTo(), m.getPromotion()));
    }
    return texts;
}

// A game after the given SAN moves from the start position.
inline Game gameAfter(const std::vector<std::string>& sanMoves) {
    Game game(Board(), COLOR_WHITE);
    for (const std::string& san : sanMoves) game.enterMove(san);
    return game;
}

}  // namespace kestrion::test
