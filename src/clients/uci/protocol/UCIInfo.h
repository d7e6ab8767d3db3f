#pragma once

#include <string>

#include "game/GameControllerResult.h"

namespace kestrion {

// The info lines the engine reports its search with.
namespace UCIInfo {

// "info depth D score S time T nodes N nps R pv M" for a completed iteration: the score from
// the side to move, the time in milliseconds and the best root move as the principal
// variation (the engine keeps no longer line).
std::string getInfoLine(const GameControllerResult& result);

// A search score in the protocol's terms: "cp X" in centipawns, or "mate N" in moves, N
// negative when the side to move is mated.
std::string getScoreText(int score);

}  // namespace UCIInfo
}  // namespace kestrion
