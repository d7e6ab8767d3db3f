#pragma once

#include <ostream>

#include "tools/DevCommon.h"

namespace kestrion::dev {

// perft --engine and divide --engine: the same counts and output as the model's commands,
// computed on the engine board with its generator, make/unmake and legality filter. Root
// moves appear in the engine's generation order.
void enginePerft(const Position& position, int depth, std::ostream& out);
void engineDivide(const Position& position, int depth, std::ostream& out);

}  // namespace kestrion::dev
