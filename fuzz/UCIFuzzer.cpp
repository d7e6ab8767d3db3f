// UCI protocol lines into the protocol handler, all at once as a board program may send them,
// with a scripted engine that answers at once with the first legal move. Whatever the lines:
//   - the handler ends when its input ends;
//   - it writes nothing but the handshake, readyok, info lines, perft counts and bestmove
//     lines whose move is a coordinate move or "(none)";
//   - no go gets more than one bestmove.
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "clients/uci/controller/UCIController.h"
#include "clients/uci/protocol/UCIInterface.h"
#include "framework/TextTools.h"

namespace kestrion {
namespace {

// Deeper perft counts take seconds and more: a board program's choice, not a fault.
constexpr int MAX_PERFT_DEPTH = 3;

bool isKnownLine(const std::string& line) {
    for (const char* prefix :
         {"id name ", "id author ", "option name ", "info ", "Nodes searched: "}) {
        if (line.starts_with(prefix)) return true;
    }
    if (line == "uciok" || line == "readyok") return true;
    if (line.starts_with("bestmove ")) {
        // "bestmove M" or "bestmove M ponder R".
        const std::string text = line.substr(9);
        const std::size_t ponder = text.find(" ponder ");
        const std::string move = text.substr(0, ponder);
        if (ponder != std::string::npos && !fuzz::isCoordinateMove(text.substr(ponder + 8))) {
            return false;
        }
        return move == "(none)" || fuzz::isCoordinateMove(move);
    }
    const std::size_t colon = line.find(": ");
    return colon != std::string::npos && fuzz::isCoordinateMove(line.substr(0, colon));
}

void checkOutput(const std::string& output, const std::string& input, int goLines) {
    std::istringstream lines(output);
    int bestMoves = 0;
    for (std::string line; std::getline(lines, line);) {
        FUZZ_CHECK(isKnownLine(line), "line \"" + line + "\" after input:\n" + input);
        if (line.starts_with("bestmove ")) ++bestMoves;
    }
    FUZZ_CHECK(bestMoves <= goLines, std::to_string(bestMoves) + " bestmoves for " +
                                         std::to_string(goLines) + " go lines:\n" + input);
}

// The number of go lines, or -1 for an input that asks for a perft deeper than the limit.
int countGoLines(const std::string& input) {
    std::istringstream split(input);
    int goLines = 0;
    for (std::string line; std::getline(split, line);) {
        const std::vector<std::string> words = TextTools::splitWords(line);
        if (words.empty() || words.front() != "go") continue;
        ++goLines;
        for (std::size_t i = 1; i + 1 < words.size(); ++i) {
            int depth = 0;
            if (words[i] == "perft" &&
                (!TextTools::parseInt(words[i + 1], depth) || depth > MAX_PERFT_DEPTH)) {
                return -1;
            }
        }
    }
    return goLines;
}

// One session of the board program's lines, all at once.
void playSession(const std::string& input) {
    const int goLines = countGoLines(input);
    if (goLines < 0) return;
    std::istringstream in(input);
    std::ostringstream out;
    {
        UCIInterface handler(in, out);
        handler.run();
    }
    checkOutput(out.str(), input, goLines);
}

}  // namespace
}  // namespace kestrion

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return kestrion::fuzz::runProtocolSession(kestrion::UCIController::getInstance(), true,
                                              kestrion::playSession, data, size);
}
