#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engines/EngineResult.h"
#include "model/game/Game.h"
#include "model/move/MoveInput.h"

namespace kestrion {

class Logger;
class OpeningBook;

// The book move of an engine in `game` (the search request's game): a random book line that
// continues the game's move line, its next move played on the model's board and found among
// `rootMoves` (the engine's legal moves at the root, in the order its result lists them), as a
// book result (the root moves as given, the time `elapsedMillis` gives at the end). Nothing
// when the book has no line, when the game did not begin at the start position, or when the
// line's move fails (logged at SEVERE on `logger`); the engine then searches.
std::optional<EngineResult> findOpeningBookMove(OpeningBook& book, const Game& game,
                                                const std::vector<MoveInput>& rootMoves,
                                                const std::function<double()>& elapsedMillis,
                                                const Logger& logger);

}  // namespace kestrion
