#include "tools/EngineCommands.h"

#include <cstdint>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionPerft.h"

namespace kestrion::dev {

namespace {

struct EnginePosition {
    KestrionBoardArray board{};
    int colour = OWNER_WHITE;
};

// The engine board built exactly as a search builds it from the model position.
EnginePosition toEngine(const Position& position) {
    EnginePosition engine;
    KestrionBoard::fillBoardArray(position.board, engine.board);
    engine.colour = getOwnerOfColor(position.color);
    return engine;
}

}  // namespace

// "nodes N" for the whole tree.
void enginePerft(const Position& position, int depth, std::ostream& out) {
    EnginePosition engine = toEngine(position);
    KestrionPerft perft;
    out << "nodes " << perft.perft(engine.board, engine.colour, depth) << "\n";
}

// One line per legal root move in generation order, then the total.
void engineDivide(const Position& position, int depth, std::ostream& out) {
    if (depth == 0) {
        out << "nodes 1\n";
        return;
    }
    EnginePosition engine = toEngine(position);
    KestrionPerft perft;
    std::uint64_t total = 0;
    for (const auto& [move, nodes] : perft.divide(engine.board, engine.colour, depth)) {
        out << move.getCoordinateText() << " " << nodes << "\n";
        total += nodes;
    }
    out << "nodes " << total << "\n";
}

}  // namespace kestrion::dev
