// kestrion-dev: the developer client. Runs the game model's and the engine's move generators
// from the command line so that they can be compared with published perft tables, with each
// other and with other programs, and runs the engines' searches for their figures. The
// commands are listed in COMMANDS below and printed by kestrion-dev --help.
//
// NAME is a built-in engine's short name ("kestrion", the default, or "pro"), display name
// ("Kestrion Pro 1.0") or class name; `kestrion-dev engines` lists them.
//
// Output goes to stdout. A command line it cannot use gives one line on stderr (followed by
// the usage when the command itself is unknown) and exit status 2.
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "engines/list/BuiltInEngines.h"
#include "framework/TextTools.h"
#include "tools/DevCommon.h"
#include "tools/EngineCommands.h"
#include "tools/ModelCommands.h"
#include "tools/SearchCommands.h"
#include "tools/TuneCommand.h"

namespace {

using namespace kestrion::dev;

// One command: its name, its arguments and what it does, as the usage shows them.
struct Command {
    const char* name;
    const char* arguments;
    const char* does;
};

const Command COMMANDS[] = {
    {"perft", "[--engine [NAME]] FEN DEPTH", "leaf count of the legal-move tree"},
    {"divide", "[--engine [NAME]] FEN DEPTH", "the same, split by root move"},
    {"legal", "FEN", "every legal move with its SAN text"},
    {"pgn", "FILE", "every game of a PGN file, as the program saves it"},
    {"search", "FEN (--depth D | --time S) [--workers N] [--engine NAME]",
     "one engine search, with its figures"},
    {"bench", "[--depth D] [--workers N] [--engine NAME]",
     "fixed-depth searches of a set of positions"},
    {"timing", "[--time S] [--engine NAME]",
     "timed searches: how far past its limit each one answered"},
    {"pro-features", "", "Kestrion Pro's evaluation terms of the FENs or move lines on stdin"},
    {"engines", "", "the built-in engines: short name, display name, class name"},
    {"selfplay", "[--games N] [--nodes N] [--seed S] [--random-plies N]",
     "Kestrion Pro's games against itself: quiet positions with the results"},
    {"tune",
     "[--data FILE | --games N --nodes N --seed S] [--iterations N] [--threads N] [--ridge R] "
     "[--lambda L] [--out FILE]",
     "Kestrion Pro's evaluation fitted to the results of games against itself"},
};

// "perft [--engine] FEN DEPTH", or the name alone for a command without arguments.
std::string synopsis(const Command& command) {
    const std::string arguments = command.arguments;
    return command.name + (arguments.empty() ? "" : " " + arguments);
}

std::string usage() {
    std::string text = "usage: kestrion-dev COMMAND [ARGUMENTS]\n\n";
    for (const Command& command : COMMANDS) {
        text += "  " + synopsis(command) + "\n      " + command.does + "\n";
    }
    text +=
        "  --help, -h\n      this text\n"
        "  --version\n      the program's name and version\n"
        "\n"
        "NAME is a built-in engine's short name (default kestrion), display name or class\n"
        "name. --engine right after perft or divide counts on that engine's own board.\n";
    return text;
}

// The one-line usage of a known command whose arguments do not fit.
UsageError badArguments(const std::string& name) {
    const auto command = std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                                      [&](const Command& c) { return c.name == name; });
    return UsageError("usage: kestrion-dev " + synopsis(*command));
}

// engines: one line per built-in engine, its names separated by tabs, for scripts.
void listEngines(std::ostream& out) {
    for (const kestrion::BuiltInEngine& engine : kestrion::builtInEngines()) {
        out << engine.shortName << '\t' << engine.name << '\t' << engine.className << '\n';
    }
}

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
                                const std::string& command) {
    if (args.size() < positional || (args.size() - positional) % 2 != 0) {
        throw badArguments(command);
    }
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
            throw badArguments(command);
        }
    }
    return options;
}

// Dispatches on the command word; "--engine" right after it selects the engine board.
int run(std::vector<std::string> args) {
    if (args.empty()) {
        std::cerr << usage();
        return 2;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "-h") {
        std::cout << usage();
        return 0;
    }
    if (command == "--version") {
        std::cout << "kestrion-dev (Kestrion) " << KESTRION_VERSION << "\n";
        return 0;
    }
    if (std::none_of(std::begin(COMMANDS), std::end(COMMANDS),
                     [&](const Command& c) { return c.name == command; })) {
        std::cerr << "kestrion-dev: unknown command \"" << command << "\"\n" << usage();
        return 2;
    }
    // The engine board's flag of perft and divide; search and bench name an engine instead.
    const bool searching = command == "search" || command == "bench" || command == "timing";
    const bool engine = !searching && !args.empty() && args[0] == "--engine";
    if (engine) args.erase(args.begin());
    const bool counting = command == "perft" || command == "divide";
    EngineChoice board = EngineChoice::KESTRION;
    if (engine && counting && args.size() == 3) {
        board = readEngineChoice(args[0]);
        args.erase(args.begin());
    }

    if (counting && args.size() == 2) {
        const Position position = readFen(args[0]);
        const int depth = readDepth(args[1]);
        if (command == "perft") {
            engine ? enginePerft(board, position, depth, std::cout)
                   : modelPerft(position, depth, std::cout);
        } else {
            engine ? engineDivide(board, position, depth, std::cout)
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
    if (command == "selfplay" && !engine) {
        selfPlay(args, std::cout);
        return 0;
    }
    if (command == "tune" && !engine) {
        tune(args, std::cout);
        return 0;
    }
    if (command == "engines" && !engine && args.empty()) {
        listEngines(std::cout);
        return 0;
    }
    if (searching) {
        SearchOptions options = readSearchOptions(args, command == "search" ? 1 : 0, command);
        if (command == "bench") {
            const int standardDepth = options.engine == EngineChoice::PRO ? 8 : 5;
            engineBench(options.engine, options.depth > 0 ? options.depth : standardDepth,
                        options.workers, std::cout);
            return 0;
        }
        if (command == "timing") {
            if (options.depth > 0) throw badArguments(command);
            engineTiming(options.engine, options.seconds > 0 ? options.seconds : 1, std::cout);
            return 0;
        }
        if ((options.depth > 0) == (options.seconds > 0)) throw badArguments(command);
        engineSearch(options.engine, readFen(args[0]), options.depth, options.seconds,
                     options.workers, std::cout);
        return 0;
    }
    throw badArguments(command);
}

}  // namespace

// Every failure of a command becomes one line on stderr and exit status 2.
int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "kestrion-dev: " << e.what() << "\n";
        return 2;
    }
}
