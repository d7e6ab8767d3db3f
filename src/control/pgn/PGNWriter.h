#pragma once

#include <filesystem>
#include <string>

#include "model/pgn/PGN.h"

namespace kestrion {

class GameController;

namespace PGN {

// The record as PGN: tag lines (Event only when set; SetUp and FEN only for a game that does
// not begin from the standard start position), an empty line, movetext lines of at most 78
// characters and the result. The text does not end with a line break.
std::string exportPGN(const GameController& controller);

// Writes exportPGN's text to the file, replacing it; a failure is PGNException "IO Exception".
void exportPGN(const GameController& controller, const std::filesystem::path& file);

}  // namespace PGN
}  // namespace kestrion
