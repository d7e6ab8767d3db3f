#pragma once

#include <string>
#include <vector>

#include "game/game/GameState.h"

namespace kestrion {

class Game;

// Writing and reading games as PGN, and the compact move line the opening book is keyed by.
namespace PGN {

// The movetext tokens of the game's first `limit` moves (all when limit <= 0): "1.e4 ", "e5 ",
// "2.Nf3 ", each with its trailing space. A game begun with Black to move starts with an
// unnumbered black move.
std::vector<std::string> getMoveTokens(const Game& game, int limit = 0);

// The move line such as "1.e4 e5 2.Nf3": the tokens joined, without the final space.
std::string exportPGNMovesLine(const Game& game, int limit = 0);

// FEN of the game's current position.
std::string exportFEN(const Game& game);

// Result text of a game state: "*", "1-0", "0-1" or "1/2-1/2".
std::string getPGNState(const GameState& state);

}  // namespace PGN
}  // namespace kestrion
