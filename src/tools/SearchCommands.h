#pragma once

#include <ostream>
#include <string>

#include "tools/DevCommon.h"

namespace kestrion::dev {

// The built-in engines the searching commands can run.
enum class EngineChoice { KESTRION, PRO };

// A built-in engine by its short name ("kestrion", "pro"), display name or class name;
// anything else is a UsageError that lists the short names.
EngineChoice readEngineChoice(const std::string& name);

// search FEN (--depth D | --time S) [--workers N] [--engine NAME]: one search without the
// opening book; prints the depth reached, nodes, time, nodes per second, the chosen move with
// its score and the peak resident memory of the process. Workers are the second engine's
// search threads.
void engineSearch(EngineChoice engine, const Position& position, int depth, double seconds,
                  int workers, std::ostream& out);

// bench [--depth D] [--workers N] [--engine NAME]: a fixed-depth search of a fixed set of
// positions (the standard perft positions and a dozen middlegames), one line per position and
// a total. Each search of the second engine starts with an empty table, so that with one
// worker its node count is the same on every run.
void engineBench(EngineChoice engine, int depth, int workers, std::ostream& out);

// timing [--time S] [--engine NAME]: the bench positions searched with a fixed time per move
// (two workers); for each, how long the answer took and how far past its time.
void engineTiming(EngineChoice engine, double seconds, std::ostream& out);

}  // namespace kestrion::dev
