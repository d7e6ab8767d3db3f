#pragma once

#include <istream>
#include <ostream>

#include "tools/DevCommon.h"
#include "tools/SearchCommands.h"

namespace kestrion::dev {

// perft --engine [NAME] and divide --engine [NAME]: the same counts and output as the model's
// commands, computed on that engine's own board with its generator and make/unmake (the
// specified engine's board unless NAME says otherwise). Root moves appear in the engine's
// generation order.
void enginePerft(EngineChoice engine, const Position& position, int depth, std::ostream& out);
void engineDivide(EngineChoice engine, const Position& position, int depth, std::ostream& out);

// pro-features: for every line of `in`, a FEN or a move line from the start ("1.e4 e5 ..."),
// one line with the position's FEN, the phase and the counts of Kestrion Pro's evaluation
// terms (White's less Black's), separated by tabs; a first line names the columns. A line
// that does not read gives "error" and the reason. What tools/pro-tune fits the weights to.
void proFeatures(std::istream& in, std::ostream& out);

}  // namespace kestrion::dev
