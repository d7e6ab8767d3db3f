#include "engines/SearchRequest.h"

#include <exception>

#include "engines/EngineException.h"
#include "framework/KestrionException.h"
#include "framework/TextTools.h"
#include "model/board/Board.h"
#include "model/game/Game.h"
#include "model/move/MoveTools.h"

namespace kestrion {

namespace {

bool isSquare(const std::string& text, std::size_t at) {
    return text[at] >= 'a' && text[at] <= 'h' && text[at + 1] >= '1' && text[at + 1] <= '8';
}

int promotionOf(char letter) {
    switch (letter) {
        case 'q':
            return PIECE_QUEEN;
        case 'r':
            return PIECE_ROOK;
        case 'b':
            return PIECE_BISHOP;
        case 'n':
            return PIECE_KNIGHT;
        default:
            return 0;
    }
}

// A coordinate move as the request holds it ("e2e4", "e7e8q"); nothing for any other text.
std::optional<MoveInput> readCoordinates(const std::string& text) {
    const std::string lower = TextTools::toLower(text);
    const bool readable = (lower.size() == 4 || lower.size() == 5) && isSquare(lower, 0) &&
                          isSquare(lower, 2) && (lower.size() == 4 || promotionOf(lower[4]) != 0);
    if (!readable) return std::nullopt;
    return MoveInput(lower.substr(0, 2), lower.substr(2, 2),
                     lower.size() == 5 ? promotionOf(lower[4]) : 0);
}

}  // namespace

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
        const std::optional<MoveInput> move = readCoordinates(moves[i]);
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
