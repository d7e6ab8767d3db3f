#pragma once

#include <ostream>
#include <string>

#include "tools/DevCommon.h"

namespace kestrion::dev {

// perft, divide and legal on the game model's rules: the reference the engine is checked
// against. Output: "FROMTO[PROMO] N" lines, then "nodes N"; legal prints "FROMTO SAN" lines.
void modelPerft(const Position& position, int depth, std::ostream& out);
void modelDivide(const Position& position, int depth, std::ostream& out);
void modelLegal(const Position& position, std::ostream& out);

// Every game of a PGN file written as the program saves a game, one empty line between games.
// A file that cannot be read, or a game that cannot be played, is a std::runtime_error whose
// message is one line naming the file.
void modelPgn(const std::string& file, std::ostream& out);

}  // namespace kestrion::dev
