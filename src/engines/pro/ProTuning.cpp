#include "engines/pro/ProTuning.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engines/pro/ProMoveGen.h"
#include "engines/pro/ProSearch.h"
#include "model/move/Score.h"

namespace kestrion::ProTuning {

namespace {

using namespace pro;

constexpr int MAX_GAME_PLIES = 400;
// A game whose side to move stands this well for a few moves in a row is scored as won.
constexpr int WON_SCORE = 1200;
constexpr int WON_PLIES = 6;

double sigmoid(double eval, double k) { return 1.0 / (1.0 + std::pow(10.0, -k * eval / 400.0)); }

double evaluate(const Sample& sample, const RealWeights& w) {
    double middlegame = 0;
    double endgame = 0;
    for (int i = 0; i < ProEvaluation::FEATURE_COUNT; ++i) {
        middlegame += sample.features[i] * w[2 * i];
        endgame += sample.features[i] * w[2 * i + 1];
    }
    return (middlegame * sample.phase + endgame * (ProEvaluation::MAX_PHASE - sample.phase)) /
           ProEvaluation::MAX_PHASE;
}

// One game; its quiet positions go to `samples` with the result once it is known.
void playGame(int number, Random& random, const SelfPlayOptions& options,
              ProTranspositionTable& table, std::vector<Sample>& samples) {
    Position position;
    std::vector<std::uint64_t> keys{position.key()};
    std::vector<Sample> positions;
    table.clear();
    double result = 0.5;
    int wonFor = 0;  // +: White has stood won for so many plies, -: Black
    for (int ply = 0; ply < MAX_GAME_PLIES; ++ply) {
        MoveList moves;
        generateMoves(position, moves);
        const bool inCheck = position.inCheck();
        if (moves.size == 0) {
            if (inCheck) result = position.sideToMove() == WHITE ? 0.0 : 1.0;
            break;
        }
        if (position.halfMoveClock() >= 100 || !position.hasMatingMaterial() ||
            std::count(keys.begin(), keys.end(), position.key()) >= 3) {
            break;
        }
        Move move = NO_MOVE;
        if (ply < options.randomPlies) {
            move = moves[static_cast<int>(random.next() % static_cast<std::uint64_t>(moves.size))];
        } else {
            ProSearchShared shared;
            shared.table = &table;
            shared.nodeLimit = options.nodes;
            // The game so far, for the repetition rule.
            shared.gameKeys.assign(keys.begin(), keys.end() - 1);
            table.newSearch();
            ProSearch search(shared, position, {moves.begin(), moves.end()}, 0);
            search.searchIteration(1);
            search.setStoppable(true);
            search.run(2, 64, {}, {});
            const ProRootMove& best = search.getRootMoves().front();
            move = best.move;
            if (!inCheck && !position.isNoisy(move) && !isMateScore(best.score)) {
                Sample sample;
                sample.features = ProEvaluation::getFeatures(position, sample.phase);
                positions.push_back(sample);
            }
            const int forWhite = position.sideToMove() == WHITE ? best.score : -best.score;
            if (forWhite >= WON_SCORE) {
                wonFor = wonFor > 0 ? wonFor + 1 : 1;
            } else if (forWhite <= -WON_SCORE) {
                wonFor = wonFor < 0 ? wonFor - 1 : -1;
            } else {
                wonFor = 0;
            }
            if (std::abs(wonFor) >= WON_PLIES) {
                result = wonFor > 0 ? 1.0 : 0.0;
                break;
            }
        }
        Undo undo;
        position.makeMove(move, undo);
        if (position.halfMoveClock() == 0) keys.clear();
        keys.push_back(position.key());
    }
    for (Sample& sample : positions) {
        sample.result = result;
        sample.game = number;
        samples.push_back(sample);
    }
}

}  // namespace

std::vector<Sample> playSelfPlayGames(const SelfPlayOptions& options,
                                      const std::function<void(int)>& progress) {
    Random random(options.seed);
    ProTranspositionTable table(8);
    std::vector<Sample> samples;
    for (int game = 1; game <= options.games; ++game) {
        playGame(game, random, options, table, samples);
        if (progress) progress(game);
    }
    return samples;
}

RealWeights toReal(const ProEvaluation::Weights& weights) {
    RealWeights real;
    for (const ProEvaluation::Weight& weight : weights) {
        real.push_back(weight.middlegame);
        real.push_back(weight.endgame);
    }
    return real;
}

ProEvaluation::Weights toWeights(const RealWeights& real) {
    ProEvaluation::Weights weights{};
    for (int i = 0; i < ProEvaluation::FEATURE_COUNT; ++i) {
        weights[i] = {static_cast<int>(std::lround(real[2 * i])),
                      static_cast<int>(std::lround(real[2 * i + 1]))};
    }
    return weights;
}

double meanSquaredError(const std::vector<Sample>& samples, const RealWeights& weights, double k) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (const Sample& sample : samples) {
        const double error = sample.result - sigmoid(evaluate(sample, weights), k);
        sum += error * error;
    }
    return sum / static_cast<double>(samples.size());
}

// The error is smooth in the scale and has one minimum: a ternary search finds it.
double fitScale(const std::vector<Sample>& samples, const RealWeights& weights) {
    double low = 0.1;
    double high = 4.0;
    for (int i = 0; i < 60; ++i) {
        const double a = low + (high - low) / 3;
        const double b = high - (high - low) / 3;
        if (meanSquaredError(samples, weights, a) < meanSquaredError(samples, weights, b)) {
            high = b;
        } else {
            low = a;
        }
    }
    return (low + high) / 2;
}

RealWeights fitWeights(const std::vector<Sample>& samples, const RealWeights& start, double k,
                       int iterations) {
    RealWeights w = start;
    const std::size_t n = w.size();
    std::vector<double> m(n, 0.0), v(n, 0.0), gradient(n);
    constexpr double RATE = 0.5;
    constexpr double BETA1 = 0.9;
    constexpr double BETA2 = 0.999;
    const double scale = std::log(10.0) * k / 400.0;
    for (int t = 1; t <= iterations; ++t) {
        std::fill(gradient.begin(), gradient.end(), 0.0);
        for (const Sample& sample : samples) {
            const double s = sigmoid(evaluate(sample, w), k);
            const double common = -2.0 * (sample.result - s) * s * (1 - s) * scale;
            const double mg = common * sample.phase / ProEvaluation::MAX_PHASE;
            const double eg = common - mg;
            for (int i = 0; i < ProEvaluation::FEATURE_COUNT; ++i) {
                if (sample.features[i] == 0) continue;
                gradient[2 * i] += mg * sample.features[i];
                gradient[2 * i + 1] += eg * sample.features[i];
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            const double g = gradient[i] / static_cast<double>(samples.size());
            m[i] = BETA1 * m[i] + (1 - BETA1) * g;
            v[i] = BETA2 * v[i] + (1 - BETA2) * g * g;
            const double mHat = m[i] / (1 - std::pow(BETA1, t));
            const double vHat = v[i] / (1 - std::pow(BETA2, t));
            w[i] -= RATE * mHat / (std::sqrt(vHat) + 1e-8);
        }
    }
    return w;
}

}  // namespace kestrion::ProTuning
