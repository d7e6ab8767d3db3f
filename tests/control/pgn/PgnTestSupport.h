#pragma once

#include <memory>
#include <string>
#include <vector>

#include "control/GameController.h"
#include "control/player/Player.h"

namespace kestrion::test {

// A record of two human players, from the start position or a FEN, after the given SAN moves.
inline std::unique_ptr<GameController> recordOf(const std::string& white, const std::string& black,
                                                const std::vector<std::string>& sanMoves,
                                                const std::string& fen = "") {
    auto whitePlayer = std::make_unique<PlayerHuman>(white);
    auto blackPlayer = std::make_unique<PlayerHuman>(black);
    auto record =
        fen.empty()
            ? std::make_unique<GameController>(std::move(whitePlayer), std::move(blackPlayer))
            : std::make_unique<GameController>(std::move(whitePlayer), std::move(blackPlayer), fen);
    for (const std::string& san : sanMoves) record->getGame().enterMove(san);
    return record;
}

// The SAN texts of a game's moves, in order.
inline std::vector<std::string> sanMovesOf(const Game& game) {
    std::vector<std::string> moves;
    for (const Move& move : game.getHistoryMoves()) moves.push_back(move.getSanDescription());
    return moves;
}

// Splits a text into its lines (without the line breaks).
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// A long game from the start position: each ply takes a legal move chosen by a fixed rule and
// avoids moves that would end the game, so the game stays open for `plies` half-moves.
inline std::unique_ptr<GameController> longRecord(int plies) {
    auto record = recordOf("Long White", "Long Black", {});
    Game& game = record->getGame();
    for (int ply = 0; ply < plies; ++ply) {
        const std::vector<Move> legal = game.getCurrentLegalMoves();
        for (std::size_t k = 0; k < legal.size(); ++k) {
            game.addMove(legal[(static_cast<std::size_t>(ply) * 7 + 3 + k) % legal.size()]);
            if (game.getCurrentGameState().gameOpen()) break;
            game.takeBackMove();
        }
    }
    return record;
}

}  // namespace kestrion::test
