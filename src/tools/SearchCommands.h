#pragma once

#include <ostream>

#include "tools/DevCommon.h"

namespace kestrion::dev {

// search FEN (--depth D | --time S) [--workers N]: one search without the opening book;
// prints the depth reached, nodes, time, nodes per second, the chosen move with its score
// and the peak resident memory of the process.
void engineSearch(const Position& position, int depth, double seconds, int workers,
                  std::ostream& out);

// bench [--depth D] [--workers N]: a fixed-depth search of a fixed set of positions (the
// standard perft positions and a dozen middlegames), one line per position and a total.
void engineBench(int depth, int workers, std::ostream& out);

}  // namespace kestrion::dev
