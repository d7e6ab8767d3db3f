/*
 * Runs a UCI handler on its own thread behind two pipes and works out independently which moves
 * its answers may name. A session writes command lines into one pipe and reads replies from the
 * other; closing the write end is what ends the handler's input. The move checks share no state
 * with a session: they replay a position command on the game model and compare a bestmove line
 * with the legal moves found there.
 */
#include "UCITestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <ext/stdio_filebuf.h>
#include <iostream>
#include <stdexcept>

#include "clients/uci/protocol/UCIInterface.h"
#include "engines/list/BuiltInEngines.h"
#include "framework/TextTools.h"
#include "framework/logging/Logging.h"
#include "model/board/Board.h"
#include "model/game/Game.h"
#include "model/move/MoveTools.h"

namespace kestrion::test {

UCISession::UCISession() : output_(-1) {
    // Every protocol line is logged; on the console of a test run that would drown the
    // failures. The program tests read the log file instead.
    Logging::reset();
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    inWrite_ = in[1];
    outRead_ = out[0];
    output_ = LineReader(outRead_);
    // The lambda copies its two pipe ends, and the stream buffers close them when it returns. That
    // flushes the last replies and gives the reader its end of file.
    thread_ = std::thread([inRead = in[0], outWrite = out[1]] {
        __gnu_cxx::stdio_filebuf<char> inBuf(inRead, std::ios::in);
        __gnu_cxx::stdio_filebuf<char> outBuf(outWrite, std::ios::out);
        std::istream input(&inBuf);
        std::ostream output(&outBuf);
        UCIInterface handler(input, output);
        handler.run();
    });
}

// After finish() the write end is -1 and the thread is joined, so only the read end is left to
// close. Otherwise the input must close before the join, since the handler may still be waiting
// for a line.
UCISession::~UCISession() {
    if (inWrite_ >= 0) close(inWrite_);
    if (thread_.joinable()) thread_.join();
    close(outRead_);
}

void UCISession::send(const std::string& line) {
    const std::string text = line + "\n";
    if (write(inWrite_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("write to the handler failed");
    }
}

std::string UCISession::readLine() { return output_.readLine().value_or("<no line>"); }

// Call it once, as the last use of the session: a second call would join a thread that is no
// longer joinable, which throws.
std::vector<std::string> UCISession::finish() {
    close(inWrite_);
    inWrite_ = -1;
    thread_.join();
    return output_.readToEnd();
}

namespace {

std::vector<std::string> coordinateTexts(const std::vector<Move>& moves) {
    std::vector<std::string> texts;
    for (const Move& move : moves) {
        texts.push_back(
            MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion()));
    }
    return texts;
}

}  // namespace

std::optional<std::vector<std::string>> legalMovesAfter(const std::string& positionLine) {
    const std::vector<std::string> words = TextTools::splitWords(positionLine);
    auto moves = std::find(words.begin(), words.end(), "moves");
    std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    if (words.size() > 2 && words[1] == "fen") {
        fen.clear();
        // Without a "moves" word the iterator is the end, so the FEN takes all remaining words.
        for (auto w = words.begin() + 2; w != moves; ++w) fen += *w + " ";
    }
    try {
        Game game(fen);
        if (moves != words.end()) ++moves;
        for (; moves != words.end(); ++moves) {
            const std::vector<Move> legal = game.getCurrentLegalMoves();
            const std::vector<std::string> texts = coordinateTexts(legal);
            const auto found = std::find(texts.begin(), texts.end(), *moves);
            if (found == texts.end()) return std::nullopt;
            // The texts keep the order of the legal moves, so an index into one list fits the
            // other.
            const Move& move = legal[static_cast<std::size_t>(found - texts.begin())];
            game.enterMove(MoveInput(move.getFrom(), move.getTo(), move.getPromotion()));
        }
        return coordinateTexts(game.getCurrentLegalMoves());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> checkBestMove(const std::string& line, const std::string& positionLine) {
    if (!line.starts_with("bestmove ")) return "not a bestmove line: " + line;
    const std::string move = line.substr(9);
    const auto legal = legalMovesAfter(positionLine);
    if (!legal) return "no position from: " + positionLine;
    // "(none)" passes only here; with legal moves on the board it fails the search below.
    if (legal->empty()) {
        if (move == "(none)") return std::nullopt;
        return "no legal move in " + positionLine + ", got " + line;
    }
    if (std::find(legal->begin(), legal->end(), move) == legal->end()) {
        return move + " is not legal after " + positionLine;
    }
    return std::nullopt;
}

}  // namespace kestrion::test
