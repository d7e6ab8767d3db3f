#include "engines/book/OpeningBookMove.h"

#include <algorithm>
#include <exception>

#include "engines/EngineException.h"
#include "engines/book/OpeningBook.h"
#include "framework/TextTools.h"
#include "framework/logging/Logger.h"
#include "model/game/Game.h"
#include "model/game/GameException.h"

namespace kestrion {

namespace {

// The book's lines are move texts of games from the standard start. A game set up from any
// other position has the same (empty or short) move text, so a book move is only taken when
// the move text really leads to the position on the board.
Game replayFromStart(const std::string& playedPGN) {
    Game game(Board(), COLOR_WHITE);
    for (std::string token : TextTools::splitWords(playedPGN)) {
        const size_t period = token.rfind('.');
        if (period != std::string::npos) token.erase(0, period + 1);
        if (token.empty()) continue;
        game.enterMove(token);
    }
    return game;
}

bool reaches(const Game& game, const Board& board, int colorToMove) {
    const Board& reached = game.getCurrentBoard();
    return game.getCurrentColorToMove() == colorToMove &&
           reached.getFENPosition() == board.getFENPosition() &&
           reached.getFENCastling() == board.getFENCastling();
}

}  // namespace

std::optional<EngineResult> findOpeningBookMove(OpeningBook& book, const Board& board,
                                                int colorToMove, const std::string& playedPGN,
                                                const std::vector<MoveInput>& rootMoves,
                                                const std::function<double()>& elapsedMillis,
                                                const Logger& logger) {
    try {
        const std::optional<std::string> line = book.getOpeningLine(playedPGN);
        if (!line) return std::nullopt;
        Game game = replayFromStart(playedPGN);
        if (!reaches(game, board, colorToMove)) {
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
        game.enterMove(moveText);
        const Move& played = game.getLastMove();
        const auto move = std::find_if(rootMoves.begin(), rootMoves.end(), [&](const MoveInput& m) {
            return m.getFrom() == played.getFrom() && m.getTo() == played.getTo() &&
                   m.getPromotion() == played.getPromotion();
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
