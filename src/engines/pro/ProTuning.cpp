#include "engines/pro/ProTuning.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <thread>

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
    for (const Sample::Term& term : sample.terms) {
        middlegame += term.count * w[2 * term.feature];
        endgame += term.count * w[2 * term.feature + 1];
    }
    return (middlegame * sample.phase + endgame * (ProEvaluation::MAX_PHASE - sample.phase)) /
           ProEvaluation::MAX_PHASE;
}

// One game; its quiet positions are left in `positions`, each with the game's result.
void playGame(int number, Random& random, const SelfPlayOptions& options,
              ProTranspositionTable& table, std::vector<Record>& positions) {
    Position position;
    std::vector<std::uint64_t> keys{position.key()};
    positions.clear();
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
            const int forWhite = position.sideToMove() == WHITE ? best.score : -best.score;
            if (!inCheck && !position.isNoisy(move) && !isMateScore(best.score)) {
                positions.push_back({position.toFen(), 0.5, number, forWhite});
            }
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
    for (Record& record : positions) record.result = result;
}

constexpr char TAB = '\t';

}  // namespace

void playSelfPlayGames(const SelfPlayOptions& options,
                       const std::function<void(const std::vector<Record>&)>& sink) {
    Random random(options.seed);
    ProTranspositionTable table(8);
    std::vector<Record> game;
    for (int number = 1; number <= options.games; ++number) {
        playGame(number, random, options, table, game);
        sink(game);
    }
}

std::string toLine(const Record& record) {
    const char* result = record.result == 1.0 ? "1" : record.result == 0.0 ? "0" : "0.5";
    return record.fen + TAB + result + TAB + std::to_string(record.game) +
           (record.score ? TAB + std::to_string(*record.score) : std::string());
}

Record fromLine(const std::string& line) {
    const std::size_t first = line.find(TAB);
    const std::size_t second = first == std::string::npos ? first : line.find(TAB, first + 1);
    if (second == std::string::npos) {
        throw std::invalid_argument("not FEN, result and game apart by tabs: " + line);
    }
    Record record;
    record.fen = line.substr(0, first);
    const std::string result = line.substr(first + 1, second - first - 1);
    if (result == "1") {
        record.result = 1.0;
    } else if (result == "0") {
        record.result = 0.0;
    } else if (result == "0.5") {
        record.result = 0.5;
    } else {
        throw std::invalid_argument("a result is 1, 0.5 or 0: " + line);
    }
    const std::size_t third = line.find(TAB, second + 1);
    const char* begin = line.data() + second + 1;
    const char* end = line.data() + (third == std::string::npos ? line.size() : third);
    const auto [stop, error] = std::from_chars(begin, end, record.game);
    if (error != std::errc() || stop != end || record.game < 1) {
        throw std::invalid_argument("a game number is a whole number from 1: " + line);
    }
    if (third != std::string::npos) {
        int score = 0;
        const char* scoreEnd = line.data() + line.size();
        const auto [scoreStop, scoreError] =
            std::from_chars(line.data() + third + 1, scoreEnd, score);
        if (scoreError != std::errc() || scoreStop != scoreEnd) {
            throw std::invalid_argument("a score is a whole number of centipawns: " + line);
        }
        record.score = score;
    }
    return record;
}

Sample toSample(const Record& record) {
    Sample sample;
    const ProEvaluation::Features features =
        ProEvaluation::getFeatures(Position::fromFen(record.fen), sample.phase);
    for (int i = 0; i < ProEvaluation::FEATURE_COUNT; ++i) {
        if (features[i] != 0) {
            sample.terms.push_back(
                {static_cast<std::uint16_t>(i), static_cast<std::int16_t>(features[i])});
        }
    }
    sample.result = record.result;
    sample.game = record.game;
    sample.score = record.score;
    return sample;
}

void blendTargets(std::vector<Sample>& samples, double lambda, double k) {
    for (Sample& sample : samples) {
        if (sample.score) {
            sample.result = lambda * sample.result + (1 - lambda) * sigmoid(*sample.score, k);
        }
    }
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

namespace {

// The error's gradient over the samples from `begin` to `end`, added to `gradient`.
void addGradient(const Sample* begin, const Sample* end, const RealWeights& w, double k,
                 std::vector<double>& gradient) {
    const double scale = std::log(10.0) * k / 400.0;
    for (const Sample* sample = begin; sample != end; ++sample) {
        const double s = sigmoid(evaluate(*sample, w), k);
        const double common = -2.0 * (sample->result - s) * s * (1 - s) * scale;
        const double mg = common * sample->phase / ProEvaluation::MAX_PHASE;
        const double eg = common - mg;
        for (const Sample::Term& term : sample->terms) {
            gradient[2 * term.feature] += mg * term.count;
            gradient[2 * term.feature + 1] += eg * term.count;
        }
    }
}

}  // namespace

RealWeights fitWeights(const std::vector<Sample>& samples, const RealWeights& start, double k,
                       int iterations, int threads, double ridge) {
    RealWeights w = start;
    const std::size_t n = w.size();
    threads = std::max(1, std::min<int>(threads, static_cast<int>(samples.size() / 1000) + 1));
    std::vector<std::vector<double>> gradients(static_cast<std::size_t>(threads),
                                               std::vector<double>(n));
    std::vector<double> m(n, 0.0), v(n, 0.0);
    constexpr double RATE = 0.5;
    constexpr double BETA1 = 0.9;
    constexpr double BETA2 = 0.999;
    for (int t = 1; t <= iterations; ++t) {
        std::vector<std::thread> workers;
        for (int i = 0; i < threads; ++i) {
            std::vector<double>& gradient = gradients[static_cast<std::size_t>(i)];
            std::fill(gradient.begin(), gradient.end(), 0.0);
            const Sample* begin = samples.data() + samples.size() * i / threads;
            const Sample* end = samples.data() + samples.size() * (i + 1) / threads;
            if (i + 1 == threads) {
                addGradient(begin, end, w, k, gradient);
            } else {
                workers.emplace_back(
                    [begin, end, &w, k, &gradient] { addGradient(begin, end, w, k, gradient); });
            }
        }
        for (std::thread& worker : workers) worker.join();
        for (std::size_t i = 0; i < n; ++i) {
            double sum = 0;
            for (const std::vector<double>& gradient : gradients) sum += gradient[i];
            const double g =
                sum / static_cast<double>(samples.size()) + 2 * ridge * (w[i] - start[i]);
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
