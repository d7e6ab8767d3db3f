#include "tools/DevCommon.h"

#include <vector>

#include "framework/TextTools.h"
#include "model/game/Game.h"

namespace kestrion::dev {

// The game record reads the position; the client also insists on all six fields and on w or b,
// so that typing mistakes are caught, not guessed around.
Position readFen(const std::string& fen) {
    const std::vector<std::string> fields = TextTools::splitWords(fen);
    if (fields.size() != 6) {
        throw UsageError("FEN needs six fields, got " + std::to_string(fields.size()) + ": " + fen);
    }
    if (fields[1] != "w" && fields[1] != "b") {
        throw UsageError("FEN side to move must be w or b: " + fields[1]);
    }
    const Game game(fen);
    return Position{game.getCurrentBoard(), game.getCurrentColorToMove()};
}

// The whole text must be the number; deeper than 20 would never finish anyway.
int readDepth(const std::string& text) {
    int depth = -1;
    if (!TextTools::parseInt(text, depth) || depth < 0 || depth > 20) {
        throw UsageError("DEPTH must be a number from 0 to 20: " + text);
    }
    return depth;
}

}  // namespace kestrion::dev
