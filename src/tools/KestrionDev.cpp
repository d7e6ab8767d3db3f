// kestrion-dev: the developer client. Runs the game model's and the engine's move generators
// from the command line so that they can be compared with published perft tables, with each
// other and with other programs.
//
//   kestrion-dev perft [--engine] FEN DEPTH    leaf count of the legal-move tree
//   kestrion-dev divide [--engine] FEN DEPTH   the same, split by root move
//   kestrion-dev legal FEN                     every legal move with its SAN text
//   kestrion-dev pgn FILE                      every game of a PGN file, as the program saves it
//   kestrion-dev search FEN (--depth D | --time S) [--workers N] [--engine NAME]
//                                              one engine search, with its figures
//   kestrion-dev bench [--depth D] [--workers N] [--engine NAME]
//                                              fixed-depth searches of a set of positions
//   kestrion-dev timing [--time S] [--engine NAME]
//                                              timed searches: how far past its limit each
//                                              one answered
//   kestrion-dev pro-features                  Kestrion Pro's evaluation terms of the FENs or
//                                              move lines on stdin (tools/pro-tune)
//
// NAME is "kestrion" (the default) or "pro" (Kestrion Pro), or an engine's display name
// ("Kestrion Pro 0.5") or class name.
//
// Output goes to stdout; bad input gives one line on stderr and exit status 2.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "lib/TextTools.h"
#include "tools/DevCommon.h"
#include "tools/EngineCommands.h"
#include "tools/ModelCommands.h"
#include "tools/SearchCommands.h"

namespace {

using namespace kestrion::dev;

struct SearchOptions {
    int depth = 0;
    double seconds = 0;
    int workers = 2;
    EngineChoice engine = EngineChoice::KESTRION;
};

// A whole number from `min` to `max` given to an option.
int readOptionNumber(const std::string& option, const std::string& value, int min, int max) {
    int number = 0;
    if (!kestrion::TextTools::parseInt(value, number) || number < min || number > max) {
        throw UsageError(option + " needs a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ": " + value);
    }
    return number;
}

// The options after `positional` leading arguments: --depth D, --time S, --workers N.
SearchOptions readSearchOptions(const std::vector<std::string>& args, size_t positional,
                                const std::string& usage) {
    if (args.size() < positional || (args.size() - positional) % 2 != 0) throw UsageError(usage);
    SearchOptions options;
    for (size_t i = positional; i < args.size(); i += 2) {
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--depth") {
            options.depth = readOptionNumber(option, value, 1, 20);
        } else if (option == "--time") {
            options.seconds = readOptionNumber(option, value, 1, 3600);
        } else if (option == "--workers") {
            options.workers = readOptionNumber(option, value, 1, 2);
        } else if (option == "--engine") {
            options.engine = readEngineChoice(value);
        } else {
            throw UsageError(usage);
        }
    }
    return options;
}

// Dispatches on the command word; "--engine" right after it selects the engine board.
int run(std::vector<std::string> args) {
    const std::string usage =
        "usage: kestrion-dev perft [--engine] FEN DEPTH | divide [--engine] FEN DEPTH | "
        "legal FEN | pgn FILE | search FEN (--depth D | --time S) [--workers N] [--engine NAME] | "
        "bench [--depth D] [--workers N] [--engine NAME] | timing [--time S] [--engine NAME] | "
        "pro-features";
    if (args.empty()) throw UsageError(usage);
    const std::string command = args[0];
    args.erase(args.begin());
    // The engine board's flag of perft and divide; search and bench name an engine instead.
    const bool searching = command == "search" || command == "bench" || command == "timing";
    const bool engine = !searching && !args.empty() && args[0] == "--engine";
    if (engine) args.erase(args.begin());

    if ((command == "perft" || command == "divide") && args.size() == 2) {
        const Position position = readFen(args[0]);
        const int depth = readDepth(args[1]);
        if (command == "perft") {
            engine ? enginePerft(position, depth, std::cout)
                   : modelPerft(position, depth, std::cout);
        } else {
            engine ? engineDivide(position, depth, std::cout)
                   : modelDivide(position, depth, std::cout);
        }
        return 0;
    }
    if (command == "legal" && !engine && args.size() == 1) {
        modelLegal(readFen(args[0]), std::cout);
        return 0;
    }
    if (command == "pro-features" && !engine && args.empty()) {
        proFeatures(std::cin, std::cout);
        return 0;
    }
    if (command == "pgn" && !engine && args.size() == 1) {
        modelPgn(args[0], std::cout);
        return 0;
    }
    if (searching) {
        SearchOptions options = readSearchOptions(args, command == "search" ? 1 : 0, usage);
        if (command == "bench") {
            const int standardDepth = options.engine == EngineChoice::PRO ? 8 : 5;
            engineBench(options.engine, options.depth > 0 ? options.depth : standardDepth,
                        options.workers, std::cout);
            return 0;
        }
        if (command == "timing") {
            if (options.depth > 0) throw UsageError(usage);
            engineTiming(options.engine, options.seconds > 0 ? options.seconds : 1, std::cout);
            return 0;
        }
        if ((options.depth > 0) == (options.seconds > 0)) throw UsageError(usage);
        engineSearch(options.engine, readFen(args[0]), options.depth, options.seconds,
                     options.workers, std::cout);
        return 0;
    }
    throw UsageError(usage);
}

}  // namespace

// Every failure becomes one line on stderr and exit status 2.
int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "kestrion-dev: " << e.what() << "\n";
        return 2;
    }
}
