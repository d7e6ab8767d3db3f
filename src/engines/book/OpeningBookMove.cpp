#include "engines/book/OpeningBookMove.h"

#include <algorithm>
#include <exception>

#include "engines/EngineException.h"
#include "engines/book/OpeningBook.h"
#include "framework/logging/Logger.h"
#include "model/game/Game.h"
#include "model/game/GameException.h"
#include "model/pgn/PGN.h"

namespace kestrion {

namespace {

// The book's lines are move texts of games from the standard start. A game set up from any
// other position has a move text of its own (empty or short) that a line may begin with all
// the same, so a book move is only taken in a game that began at the start position.
bool beganAtTheStart(const Game& game) {
    const Board start;
    const Board& first = game.getHistoryBoards().front();
    return game.getInitialColorToMove() == COLOR_WHITE &&
           first.getFENPosition() == start.getFENPosition() &&
           first.getFENCastling() == start.getFENCastling();
}

}  // namespace

std::optional<EngineResult> findOpeningBookMove(OpeningBook& book, const Game& played,
                                                const std::vector<MoveInput>& rootMoves,
                                                const std::function<double()>& elapsedMillis,
                                                const Logger& logger) {
    const int colorToMove = played.getCurrentColorToMove();
    try {
        // The book is keyed by the game record's move text.
        const std::string playedPGN = PGN::exportPGNMovesLine(played, 0);
        const std::optional<std::string> line = book.getOpeningLine(playedPGN);
        if (!line) return std::nullopt;
        if (!beganAtTheStart(played)) {
            logger.finer("Opening book skipped: the game did not begin at the start position");
            return std::nullopt;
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
        Game game = played.clone();
        game.enterMove(moveText);
        const Move& bookMove = game.getLastMove();
        const auto move = std::find_if(rootMoves.begin(), rootMoves.end(), [&](const MoveInput& m) {
            return m.getFrom() == bookMove.getFrom() && m.getTo() == bookMove.getTo() &&
                   m.getPromotion() == bookMove.getPromotion();
        });
        if (move == rootMoves.end()) {
            throw GameIllegalMoveException("Book move not among the root moves: " + moveText);
        }
        logger.finer("Selected move: " + moveText);
        return EngineResult(*move, rootMoves, elapsedMillis(), "", *line);
    } catch (const std::exception& e) {
        logger.log(LogLevel::SEVERE, e.what(), std::current_exception());
        return std::nullopt;
    }
}

}  // namespace kestrion
