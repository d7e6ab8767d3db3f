#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engines/EngineResult.h"
#include "engines/kestrion/board/KestrionMove.h"
#include "game/board/Board.h"

namespace kestrion {

class Logger;
class OpeningBook;

// The book move of an engine that searches on the engine board: a random book line that
// continues the game's move line, its next move found among the legal root moves, as a book
// result (every root move unscored, the time `elapsedMillis` gives at the end). Nothing when the
// book has no line, when the game did not begin at the start position, or when the line's move
// fails (logged at SEVERE on `logger`); the engine then searches.
std::optional<EngineResult> findOpeningBookMove(OpeningBook& book, const Board& board,
                                                int colorToMove, const std::string& playedPGN,
                                                std::vector<KestrionMove>& rootMoves,
                                                const std::function<double()>& elapsedMillis,
                                                const Logger& logger);

}  // namespace kestrion
