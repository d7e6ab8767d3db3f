// kestrion-dev: the developer client. Runs the game model's and the engine's move generators
// from the command line so that they can be compared with published perft tables, with each
// other and with other programs.
//
//   kestrion-dev perft [--engine] FEN DEPTH    leaf count of the legal-move tree
//   kestrion-dev divide [--engine] FEN DEPTH   the same, split by root move
//   kestrion-dev legal FEN                     every legal move with its SAN text
//
// Output goes to stdout; bad input gives one line on stderr and exit status 2.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/DevCommon.h"
#include "tools/EngineCommands.h"
#include "tools/ModelCommands.h"

namespace {

using namespace kestrion::dev;

// Dispatches on the command word; "--engine" right after it selects the engine board.
int run(std::vector<std::string> args) {
    const std::string usage =
        "usage: kestrion-dev perft [--engine] FEN DEPTH | divide [--engine] FEN DEPTH | "
        "legal FEN";
    if (args.empty()) throw UsageError(usage);
    const std::string command = args[0];
    args.erase(args.begin());
    const bool engine = !args.empty() && args[0] == "--engine";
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
