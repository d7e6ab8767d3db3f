#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "game/game/GameState.h"

namespace kestrion {

class Game;
class GameController;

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

// The record as PGN: tag lines (Event only when set; SetUp and FEN only for a game that does
// not begin from the standard start position), an empty line, movetext lines of at most 78
// characters and the result. The text does not end with a line break.
std::string exportPGN(const GameController& controller);

// Writes exportPGN's text to the file, replacing it; a failure is PGNException "IO Exception".
void exportPGN(const GameController& controller, const std::filesystem::path& file);

// Reads every game of a PGN text, in order. The reader accepts the usual export format of
// databases and web sites (comments, variations, annotation glyphs, move suffixes, "12... e5",
// [FEN] tags). A game ends with its result, with an empty line after its movetext, with the
// next game's tag line or with the input; movetext without tags is a game of "Undef White"
// and "Undef Black". A move that cannot be played or a FEN tag that cannot be read ends the
// import with the game model's error (GameIllegalMoveException, MoveException, or the
// GameException, BoardException or ChessException of the FEN); nothing is returned then.
std::vector<std::unique_ptr<GameController>> importPGN(const std::string& text);
// Without this overload a string literal could be read as either a text or a path.
std::vector<std::unique_ptr<GameController>> importPGN(const char* text);

// Reads every game of a file, each only up to maxPlies half-moves (0: no limit). A missing
// file is PGNException "File not found: <path>", a read failure PGNException "IO Error".
std::vector<std::unique_ptr<GameController>> importPGN(const std::filesystem::path& file,
                                                       int maxPlies = 0);

// The first game of a text or file; PGNException when it holds no complete game.
std::unique_ptr<GameController> importFirstPGN(const std::string& text);
std::unique_ptr<GameController> importFirstPGN(const std::filesystem::path& file);
std::unique_ptr<GameController> importFirstPGN(const char* text);

// The parser behind every import: the games of the lines `reader` delivers, each read up to
// maxPlies half-moves (0: no limit). A stream failure other than its end is PGNException
// "IO Error".
std::vector<std::unique_ptr<GameController>> readGames(std::istream& reader, int maxPlies = 0);

}  // namespace PGN
}  // namespace kestrion
