#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kestrion::dev {

// tune [--games N] [--nodes N] [--seed S] [--iterations N]: Texel's method for Kestrion Pro's
// evaluation. Plays the games against itself, keeps every tenth game's positions apart, fits
// the scale and then the weights on the others, and prints the error of both sets before and
// after with the fitted weights in the form of the evaluation's weight table. The same
// arguments give the same games and weights on every run.
void tune(const std::vector<std::string>& args, std::ostream& out);

}  // namespace kestrion::dev
