#include "engines/kestrion/OpeningBookMove.h"

#include <exception>

#include "engines/EngineException.h"
#include "engines/kestrion/OpeningBook.h"
#include "engines/kestrion/board/KestrionMoveTools.h"
#include "game/game/Game.h"
#include "lib/TextTools.h"
#include "lib/logging/Logger.h"

namespace kestrion {

namespace {

// The book's lines are move texts of games from the standard start. A game set up from any
// other position has the same (empty or short) move text, so a book move is only taken when
// the move text really leads to the position on the board.
bool isReachedFromStart(const Board& board, int colorToMove, const std::string& playedPGN) {
    Game game(Board(), COLOR_WHITE);
    for (std::string token : TextTools::splitWords(playedPGN)) {
        const size_t period = token.rfind('.');
        if (period != std::string::npos) token.erase(0, period + 1);
        if (token.empty()) continue;
        game.enterMove(token);
    }
    const Board& reached = game.getCurrentBoard();
    return game.getCurrentColorToMove() == colorToMove &&
           reached.getFENPosition() == board.getFENPosition() &&
           reached.getFENCastling() == board.getFENCastling();
}

}  // namespace

std::optional<EngineResult> findOpeningBookMove(OpeningBook& book, const Board& board,
                                                int colorToMove, const std::string& playedPGN,
                                                std::vector<KestrionMove>& rootMoves,
                                                const std::function<double()>& elapsedMillis,
                                                const Logger& logger) {
    try {
        const std::optional<std::string> line = book.getOpeningLine(playedPGN);
        if (!line) return std::nullopt;
        if (!isReachedFromStart(board, colorToMove, playedPGN)) {
            logger.finer("Opening book skipped: the game did not begin at the start position");
            return std::nullopt;
        }

        std::vector<MoveInput> calculated;
        calculated.reserve(rootMoves.size());
        for (const KestrionMove& move : rootMoves) {
            calculated.push_back(move.convertToScoredMoveInput());
        }
        logger.finer("Selected opening: " + *line);

        size_t start;
        if (colorToMove == COLOR_BLACK) {
            start = playedPGN.size() + 1;
        } else {
            start = line->find('.', playedPGN.size());
            if (start != std::string::npos) ++start;
        }
        if (start == std::string::npos || start >= line->size()) {
            throw EngineException("No next move in opening line: " + *line);
        }
        const size_t end = line->find(' ', start);
        const std::string moveText =
            line->substr(start, end == std::string::npos ? std::string::npos : end - start);
        const KestrionMove& move = KestrionMoveTools::findMove(moveText, rootMoves);
        logger.finer("Selected move: " + moveText);
        return EngineResult(move.convertToScoredMoveInput(), std::move(calculated), elapsedMillis(),
                            "", *line);
    } catch (const std::exception& e) {
        logger.log(LogLevel::SEVERE, e.what(), std::current_exception());
        return std::nullopt;
    }
}

}  // namespace kestrion
