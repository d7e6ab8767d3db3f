#include "tools/DevCommon.h"

#include <sstream>
#include <vector>

#include "game/chess/Chess.h"

namespace kestrion::dev {

// All six fields are required so that typing mistakes are caught, not guessed around.
Position readFen(const std::string& fen) {
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() != 6) {
        throw UsageError("FEN needs six fields, got " + std::to_string(fields.size()) + ": " + fen);
    }
    if (fields[1] != "w" && fields[1] != "b") {
        throw UsageError("FEN side to move must be w or b: " + fields[1]);
    }
    Position position{Board(fields[0]), fields[1] == "w" ? COLOR_WHITE : COLOR_BLACK};
    position.board.setFenCastlings(fields[2]);
    position.board.setFenEpField(fields[3]);
    Chess::checkKings(position.board);
    return position;
}

// The whole text must be the number; deeper than 20 would never finish anyway.
int readDepth(const std::string& text) {
    std::size_t used = 0;
    int depth = -1;
    try {
        depth = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || depth < 0 || depth > 20) {
        throw UsageError("DEPTH must be a number from 0 to 20: " + text);
    }
    return depth;
}

}  // namespace kestrion::dev
