#pragma once

#include <stdexcept>
#include <string>

#include "model/board/Board.h"

namespace kestrion::dev {

// A command line that kestrion-dev cannot use: reported on stderr with exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A model position and its side to move (play colour).
struct Position {
    Board board;
    int color = COLOR_WHITE;
};

// A position from a complete FEN text (six fields).
Position readFen(const std::string& fen);

// A perft depth: a whole number from 0 to 20.
int readDepth(const std::string& text);

}  // namespace kestrion::dev
