#include "tools/TuneCommand.h"

#include <charconv>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "engines/pro/ProTuning.h"
#include "tools/DevCommon.h"

namespace kestrion::dev {

namespace {

long long readNumber(const std::string& option, const std::string& value, long long min,
                     long long max) {
    long long number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < min ||
        number > max) {
        throw UsageError(option + " needs a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ": " + value);
    }
    return number;
}

// The options of both commands; all but the self-play ones belong to the fit alone.
struct TuneOptions {
    ProTuning::SelfPlayOptions selfPlay;
    std::string data;
    int iterations = 400;
    int threads = 1;
    // The pull of each weight towards its start (given in billionths).
    double ridge = 0;
    // The game result's share of the target in hundredths; the search's score has the rest.
    double lambda = 1.0;
    std::string out;
};

TuneOptions readTuneOptions(const std::string& command, const std::vector<std::string>& args) {
    TuneOptions options;
    const bool fitting = command == "tune";
    if (args.size() % 2 != 0) throw UsageError(command + " takes options with a value each");
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--games") {
            options.selfPlay.games = static_cast<int>(readNumber(option, value, 10, 1000000));
        } else if (option == "--nodes") {
            options.selfPlay.nodes = readNumber(option, value, 100, 10000000);
        } else if (option == "--seed") {
            options.selfPlay.seed =
                static_cast<std::uint64_t>(readNumber(option, value, 0, 1LL << 62));
        } else if (fitting && option == "--iterations") {
            options.iterations = static_cast<int>(readNumber(option, value, 1, 100000));
        } else if (fitting && option == "--threads") {
            options.threads = static_cast<int>(readNumber(option, value, 1, 256));
        } else if (option == "--random-plies") {
            options.selfPlay.randomPlies = static_cast<int>(readNumber(option, value, 0, 40));
        } else if (fitting && option == "--lambda") {
            options.lambda = static_cast<double>(readNumber(option, value, 0, 100)) / 100;
        } else if (fitting && option == "--ridge") {
            options.ridge = static_cast<double>(readNumber(option, value, 0, 1000000)) * 1e-9;
        } else if (fitting && option == "--data" && !value.empty()) {
            options.data = value;
        } else if (fitting && option == "--out" && !value.empty()) {
            options.out = value;
        } else {
            throw UsageError(command + " does not know the option " + option);
        }
    }
    return options;
}

void progress(int game, int games) {
    if (game % 100 == 0 || game == games) {
        std::cerr << "played " << game << " of " << games << " games\n";
    }
}

// The data file's records as samples; a bad line stops the fit with its line number.
std::vector<ProTuning::Sample> readData(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<ProTuning::Sample> samples;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty()) continue;
        try {
            samples.push_back(ProTuning::toSample(ProTuning::fromLine(line)));
        } catch (const std::exception& e) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    if (samples.empty()) throw std::runtime_error(path + " holds no positions");
    return samples;
}

std::string weightsFile(const ProEvaluation::Weights& weights) {
    std::ostringstream text;
    text
        << "// Kestrion Pro's evaluation weights, middlegame and endgame, in the order of\n"
           "// ProEvaluation::Feature. Written by `kestrion-dev tune --out`; see tools/pro-tune.\n";
    for (int i = 0; i < ProEvaluation::FEATURE_COUNT; ++i) {
        text << "{" << weights[i].middlegame << ", " << weights[i].endgame << "},  // "
             << ProEvaluation::getFeatureName(i) << "\n";
    }
    return text.str();
}

}  // namespace

void selfPlay(const std::vector<std::string>& args, std::ostream& out) {
    const TuneOptions options = readTuneOptions("selfplay", args);
    ProTuning::playSelfPlayGames(options.selfPlay, [&](const std::vector<ProTuning::Record>& game) {
        for (const ProTuning::Record& record : game) out << ProTuning::toLine(record) << "\n";
        if (!game.empty()) progress(game.front().game, options.selfPlay.games);
    });
    out.flush();
}

void tune(const std::vector<std::string>& args, std::ostream& out) {
    const TuneOptions options = readTuneOptions("tune", args);
    std::vector<ProTuning::Sample> all;
    if (!options.data.empty()) {
        all = readData(options.data);
    } else {
        int played = 0;
        ProTuning::playSelfPlayGames(options.selfPlay,
                                     [&](const std::vector<ProTuning::Record>& game) {
                                         for (const ProTuning::Record& record : game) {
                                             all.push_back(ProTuning::toSample(record));
                                         }
                                         progress(++played, options.selfPlay.games);
                                     });
    }
    std::vector<ProTuning::Sample> fit, heldOut;
    for (ProTuning::Sample& sample : all) {
        (sample.game % 10 == 0 ? heldOut : fit).push_back(std::move(sample));
    }
    all.clear();
    const ProTuning::RealWeights start = ProTuning::toReal(ProEvaluation::WEIGHTS);
    const double k = ProTuning::fitScale(fit, start);
    if (options.lambda < 1) {
        ProTuning::blendTargets(fit, options.lambda, k);
        ProTuning::blendTargets(heldOut, options.lambda, k);
    }
    const ProTuning::RealWeights fitted =
        ProTuning::fitWeights(fit, start, k, options.iterations, options.threads, options.ridge);
    out << "positions " << fit.size() << " fitted, " << heldOut.size() << " held out, scale "
        << std::setprecision(4) << k << "\n";
    out << std::setprecision(6) << "error before: fitted "
        << ProTuning::meanSquaredError(fit, start, k) << ", held out "
        << ProTuning::meanSquaredError(heldOut, start, k) << "\n";
    out << "error after:  fitted " << ProTuning::meanSquaredError(fit, fitted, k) << ", held out "
        << ProTuning::meanSquaredError(heldOut, fitted, k) << "\n";
    const std::string weights = weightsFile(ProTuning::toWeights(fitted));
    if (!options.out.empty()) {
        std::ofstream file(options.out);
        file << weights;
        if (!file.flush()) throw std::runtime_error("cannot write " + options.out);
        out << "weights written to " << options.out << "\n";
    } else {
        out << "weights:\n" << weights;
    }
}

}  // namespace kestrion::dev
