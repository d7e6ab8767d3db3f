#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "model/pgn/PGN.h"

namespace kestrion {

class GameController;

namespace PGN {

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
