#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kestrion::dev {

// selfplay [--games N] [--nodes N] [--seed S] [--random-plies N]: Kestrion Pro's games
// against itself, each quiet position a line "FEN<tab>result for White<tab>game number<tab>the
// search's score for White" on `out`. The same arguments give the same games; runs with other
// seeds side by side give more.
void selfPlay(const std::vector<std::string>& args, std::ostream& out);

// tune [--data FILE | --games N --nodes N --seed S] [--iterations N] [--threads N]
// [--ridge R] [--lambda L] [--out FILE]: Texel's method for Kestrion Pro's evaluation. Reads
// the positions of a selfplay file (or plays the games itself), keeps every tenth game's
// positions apart, fits the scale and then the weights on the others (towards a blend of the
// results with the search's scores when L is below 100), and prints the error of both sets
// before and after with the fitted weights in the form of the evaluation's weight file (or
// writes them to FILE). The same data and arguments give the same weights on every run.
void tune(const std::vector<std::string>& args, std::ostream& out);

}  // namespace kestrion::dev
