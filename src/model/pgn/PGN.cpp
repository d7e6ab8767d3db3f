#include "model/pgn/PGN.h"

#include "model/board/Board.h"
#include "model/game/Game.h"

namespace kestrion::PGN {

std::vector<std::string> getMoveTokens(const Game& game, int limit) {
    const std::vector<Move>& moves = game.getHistoryMoves();
    const std::size_t count = limit > 0 && static_cast<std::size_t>(limit) < moves.size()
                                  ? static_cast<std::size_t>(limit)
                                  : moves.size();
    std::vector<std::string> tokens;
    tokens.reserve(count);
    // Numbered from the position the game began in, as readers of the text expect: a game set
    // up with Black to move at move 30 begins "30...Kd7 31.O-O".
    int number = game.getInitialFullMoveNumber();
    int color = game.getInitialColorToMove();
    for (std::size_t i = 0; i < count; ++i) {
        if (color == COLOR_WHITE) {
            tokens.push_back(std::to_string(number) + "." + moves[i].getSanDescription() + " ");
        } else {
            const std::string prefix = i == 0 ? std::to_string(number) + "..." : "";
            tokens.push_back(prefix + moves[i].getSanDescription() + " ");
            ++number;
        }
        color = -color;
    }
    return tokens;
}

std::string exportPGNMovesLine(const Game& game, int limit) {
    std::string line;
    for (const std::string& token : getMoveTokens(game, limit)) line += token;
    if (!line.empty()) line.pop_back();
    return line;
}

std::string getGameResult(const Game& game) {
    const std::string computed = getPGNState(game.getCurrentGameState());
    const std::string& recorded = game.getRecordedResult();
    // A game left open in its file may still have ended by the rules on the board.
    if (recorded.empty() || recorded == "*") return computed;
    return recorded;
}

std::string exportFEN(const Game& game) { return game.getFEN(); }

std::string getInitialFEN(const Game& game) { return game.getInitialFEN(); }

std::string getPGNState(const GameState& state) {
    if (state.gameOpen()) return "*";
    if (state.blackMates()) return "0-1";
    if (state.whiteMates()) return "1-0";
    return "1/2-1/2";
}

}  // namespace kestrion::PGN
