#include "engines/SearchRequest.h"

#include <exception>

#include "engines/EngineException.h"
#include "framework/KestrionException.h"
#include "framework/TextTools.h"
#include "model/board/Board.h"
#include "model/game/Game.h"
#include "model/move/MoveTools.h"

namespace kestrion {

std::optional<long long> SearchRequest::Clock::getRemainingMillis(int color) const {
    return color == COLOR_WHITE ? whiteMillis : blackMillis;
}

long long SearchRequest::Clock::getIncrementMillis(int color) const {
    return color == COLOR_WHITE ? whiteIncrementMillis : blackIncrementMillis;
}

bool SearchRequest::Clock::isTimed(int colorToMove) const {
    return moveTimeMillis.has_value() || getRemainingMillis(colorToMove).has_value();
}

void SearchRequest::setPosition(const Game& game) {
    startFen = game.getInitialFEN();
    moves.clear();
    moves.reserve(game.getHistoryMoves().size());
    for (const Move& move : game.getHistoryMoves()) {
        moves.push_back(
            MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion()));
    }
}

std::shared_ptr<const EngineSettings> SearchRequest::getSettings() const {
    return settings ? settings : std::make_shared<const EngineSettings>();
}

Game SearchRequest::replay() const {
    std::optional<Game> game;
    try {
        game.emplace(startFen);
    } catch (const KestrionException& e) {
        throw EngineException(
            "The search's start position does not play: \"" + startFen + "\" (" + e.what() + ")",
            std::current_exception());
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::string where = "move " + std::to_string(i + 1) + " \"" + moves[i] + "\"";
        const std::optional<MoveInput> move = MoveTools::readCoordinateText(moves[i]);
        if (!move) throw EngineException("The search's " + where + " is not a coordinate move");
        try {
            game->enterMove(*move);
        } catch (const KestrionException& e) {
            throw EngineException("The search's " + where + " does not play after \"" +
                                      game->getFEN() + "\" (" + e.what() + ")",
                                  std::current_exception());
        }
    }
    return std::move(*game);
}

}  // namespace kestrion
