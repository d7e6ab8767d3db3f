#pragma once

#include <ostream>

#include "tools/DevCommon.h"

namespace kestrion::dev {

// perft, divide and legal on the game model's rules: the reference the engine is checked
// against. Output: "FROMTO[PROMO] N" lines, then "nodes N"; legal prints "FROMTO SAN" lines.
void modelPerft(const Position& position, int depth, std::ostream& out);
void modelDivide(const Position& position, int depth, std::ostream& out);
void modelLegal(const Position& position, std::ostream& out);

}  // namespace kestrion::dev
