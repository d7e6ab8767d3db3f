#include "tools/TuneCommand.h"

#include <charconv>
#include <iomanip>
#include <iostream>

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

}  // namespace

void tune(const std::vector<std::string>& args, std::ostream& out) {
    ProTuning::SelfPlayOptions options;
    int iterations = 400;
    if (args.size() % 2 != 0) throw UsageError("tune takes options with a value each");
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--games") {
            options.games = static_cast<int>(readNumber(option, value, 10, 1000000));
        } else if (option == "--nodes") {
            options.nodes = readNumber(option, value, 100, 10000000);
        } else if (option == "--seed") {
            options.seed = static_cast<std::uint64_t>(readNumber(option, value, 0, 1LL << 62));
        } else if (option == "--iterations") {
            iterations = static_cast<int>(readNumber(option, value, 1, 100000));
        } else {
            throw UsageError("tune does not know the option " + option);
        }
    }
    const std::vector<ProTuning::Sample> all =
        ProTuning::playSelfPlayGames(options, [&options](int game) {
            if (game % 100 == 0 || game == options.games) {
                std::cerr << "played " << game << " of " << options.games << " games\n";
            }
        });
    std::vector<ProTuning::Sample> fit, heldOut;
    for (const ProTuning::Sample& sample : all) {
        (sample.game % 10 == 0 ? heldOut : fit).push_back(sample);
    }
    const ProTuning::RealWeights start = ProTuning::toReal(ProEvaluation::WEIGHTS);
    const double k = ProTuning::fitScale(fit, start);
    const ProTuning::RealWeights fitted = ProTuning::fitWeights(fit, start, k, iterations);
    out << "games " << options.games << ", positions " << fit.size() << " fitted, "
        << heldOut.size() << " held out, scale " << std::setprecision(4) << k << "\n";
    out << std::setprecision(6) << "error before: fitted "
        << ProTuning::meanSquaredError(fit, start, k) << ", held out "
        << ProTuning::meanSquaredError(heldOut, start, k) << "\n";
    out << "error after:  fitted " << ProTuning::meanSquaredError(fit, fitted, k) << ", held out "
        << ProTuning::meanSquaredError(heldOut, fitted, k) << "\n";
    const ProEvaluation::Weights weights = ProTuning::toWeights(fitted);
    out << "weights:\n";
    for (int i = 0; i < ProEvaluation::FEATURE_COUNT; ++i) {
        out << "    {" << weights[i].middlegame << ", " << weights[i].endgame << "},  // "
            << ProEvaluation::getFeatureName(i) << "\n";
    }
}

}  // namespace kestrion::dev
