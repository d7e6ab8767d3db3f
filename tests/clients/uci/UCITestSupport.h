#pragma once

#include <string>
#include <thread>
#include <vector>

#include "clients/xboard/XBoardTestSupport.h"

namespace kestrion::test {

// The UCI handler of this process running on its own thread with the real engine, fed and
// read through pipes as a board program would.
class UCISession {
public:
    UCISession();
    ~UCISession();
    UCISession(const UCISession&) = delete;
    UCISession& operator=(const UCISession&) = delete;

    void send(const std::string& line);
    // The next line, or "<no line>" when none came within a generous wait.
    std::string readLine();
    // Ends the input, waits for the handler and gives what it wrote since the last read.
    std::vector<std::string> finish();

private:
    int inWrite_ = -1;
    int outRead_ = -1;
    LineReader output_;
    std::thread thread_;
};

// The coordinate texts (e2e4, e7e8q, castling as the king's step) of the legal moves of the
// position a position command sets up, found with the game model; no value when the command
// does not set up a position.
std::optional<std::vector<std::string>> legalMovesAfter(const std::string& positionLine);

// The move of a "bestmove M" line: legal in the position, or "(none)" when there is no
// legal move. Gives a reason for a test failure, or nothing when the line is right.
std::optional<std::string> checkBestMove(const std::string& line, const std::string& positionLine);

}  // namespace kestrion::test
