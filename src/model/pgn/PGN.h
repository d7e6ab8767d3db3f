#pragma once

#include <string>
#include <vector>

#include "model/game/GameState.h"

namespace kestrion {

class Game;

// Writing and reading games as PGN, and the compact move line the opening book is keyed by.
namespace PGN {

// Parser states of the reader: reading tag lines, reading movetext.
inline constexpr int STATE_HEADER = 1;
inline constexpr int STATE_MOVES = 2;

// Longest movetext line the writer produces.
inline constexpr std::size_t MAX_LINE_LENGTH = 78;

// The FEN of the standard start position; a game that begins elsewhere carries its start in
// [SetUp "1"] and [FEN "..."] tags.
inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The movetext tokens of the game's first `limit` moves (all when limit <= 0): "1.e4 ", "e5 ",
// "2.Nf3 ", each with its trailing space. Numbers count on from the full-move number the game
// began with; a game begun with Black to move starts with a black move numbered with three
// dots ("30...Kd7 ", "31.O-O ").
std::vector<std::string> getMoveTokens(const Game& game, int limit = 0);

// The move line such as "1.e4 e5 2.Nf3": the tokens joined, without the final space.
std::string exportPGNMovesLine(const Game& game, int limit = 0);

// FEN of the game's current position.
std::string exportFEN(const Game& game);

// FEN of the position the game began from.
std::string getInitialFEN(const Game& game);

// Result text of a game state: "*", "1-0", "0-1" or "1/2-1/2".
std::string getPGNState(const GameState& state);

// Result text of a game: the result a game file gave it while its moves are those read (a
// decided result, or "*" for a game the rules do not see as ended), otherwise that of its
// state.
std::string getGameResult(const Game& game);

}  // namespace PGN
}  // namespace kestrion
