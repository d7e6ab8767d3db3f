#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engines/pro/ProEvaluation.h"

namespace kestrion {

// Texel's method for Kestrion Pro's evaluation: play fast games against itself, keep the quiet
// positions with the game's result, and fit the weights so that a logistic curve of the
// evaluation predicts the results. The evaluation is linear in its weights, so each position
// is kept as its feature counts and phase, and the fit never needs the board again.
namespace ProTuning {

// A quiet position of a game, with the game's result.
struct Record {
    std::string fen;
    // The game's result for White: 1, 0.5 or 0.
    double result = 0.5;
    // The number of the game it comes from (1, 2, ...), so that a held-out set can take whole
    // games: positions of one game are alike.
    int game = 0;
    // The search's score of the position for White, in centipawns, when the line has one.
    std::optional<int> score;
};

// One line of a data file: "FEN<tab>result<tab>game<tab>score", the score optional.
std::string toLine(const Record& record);
// The record of such a line; throws std::invalid_argument with the reason for a bad one.
Record fromLine(const std::string& line);

struct SelfPlayOptions {
    int games = 1000;
    std::uint64_t seed = 1;
    // Nodes a move; each game's first plies are drawn at random among the legal moves, so
    // that no two games are alike.
    std::int64_t nodes = 2000;
    int randomPlies = 8;
};

// Plays the games (colours do not matter: both sides are the engine) and hands each game's
// quiet positions to `sink` once its result is known: not in check, the move the search
// chose not a capture or promotion, after the random plies.
void playSelfPlayGames(const SelfPlayOptions& options,
                       const std::function<void(const std::vector<Record>& game)>& sink);

// A position as the fit sees it: the evaluation's nonzero counts and the phase. Most of the
// hundreds of terms are zero in any one position, so only the others are kept.
struct Sample {
    struct Term {
        std::uint16_t feature;
        std::int16_t count;
    };
    std::vector<Term> terms;
    int phase = 0;
    // What the fit predicts: the game's result, or a blend of it with the search's score
    // turned into an expected result (blendTargets).
    double result = 0.5;
    int game = 0;
    std::optional<int> score;
};
Sample toSample(const Record& record);
// Makes each target `lambda` times the game's result plus the rest times the search's score
// through the curve of scale `k`, where the sample has a score.
void blendTargets(std::vector<Sample>& samples, double lambda, double k);

// White's evaluation of a sample with these weights (doubles, as the fit moves them).
using RealWeights = std::vector<double>;  // middlegame, endgame of feature 0, then 1, ...
RealWeights toReal(const ProEvaluation::Weights& weights);
ProEvaluation::Weights toWeights(const RealWeights& weights);

// Mean squared error of the predicted results with the scale `k`.
double meanSquaredError(const std::vector<Sample>& samples, const RealWeights& weights, double k);
// The scale that fits the results best with these weights.
double fitScale(const std::vector<Sample>& samples, const RealWeights& weights);
// Gradient descent (Adam) on every weight, starting from `start`, for `iterations` passes,
// the samples shared out among `threads`. `ridge` times the squared distance of each weight
// from its start is added to the error, so that a term the positions seldom show stays near
// its start instead of taking the value a few games happen to favour.
RealWeights fitWeights(const std::vector<Sample>& samples, const RealWeights& start, double k,
                       int iterations, int threads = 1, double ridge = 0);

}  // namespace ProTuning

}  // namespace kestrion
