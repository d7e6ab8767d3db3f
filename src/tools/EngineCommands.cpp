#include "tools/EngineCommands.h"

#include <cstdint>

#include "engines/kestrion/KestrionEngine.h"
#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionPerft.h"
#include "engines/pro/ProEngine.h"
#include "engines/pro/ProEvaluation.h"
#include "engines/pro/ProMoveGen.h"
#include "framework/TextTools.h"
#include "model/game/Game.h"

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

pro::Position toPro(const Position& position) {
    return ProEngine::toPosition(position.board, position.color);
}

}  // namespace

// "nodes N" for the whole tree.
void enginePerft(EngineChoice choice, const Position& position, int depth, std::ostream& out) {
    if (choice == EngineChoice::PRO) {
        pro::Position pro = toPro(position);
        out << "nodes " << pro::perft(pro, depth) << "\n";
        return;
    }
    EnginePosition engine = toEngine(position);
    KestrionPerft perft;
    out << "nodes " << perft.perft(engine.board, engine.colour, depth) << "\n";
}

// One line per legal root move in generation order, then the total.
void engineDivide(EngineChoice choice, const Position& position, int depth, std::ostream& out) {
    if (depth == 0) {
        out << "nodes 1\n";
        return;
    }
    const std::vector<std::pair<std::string, std::uint64_t>> counts =
        choice == EngineChoice::PRO
            ? ProEngine().divide(position.board, position.color, depth)
            : KestrionEngine().divide(position.board, position.color, depth);
    std::uint64_t total = 0;
    for (const auto& [move, nodes] : counts) {
        out << move << " " << nodes << "\n";
        total += nodes;
    }
    out << "nodes " << total << "\n";
}

namespace {

// The position of a FEN, or of a move line played from the start.
Position readPositionOrLine(const std::string& text) {
    if (text.find('/') != std::string::npos) return readFen(text);
    Game game(Board(), COLOR_WHITE);
    for (std::string token : TextTools::splitWords(text)) {
        const size_t period = token.rfind('.');
        if (period != std::string::npos) token.erase(0, period + 1);
        if (!token.empty()) game.enterMove(token);
    }
    return readFen(game.getFEN());
}

}  // namespace

void proFeatures(std::istream& in, std::ostream& out) {
    out << "fen\tphase";
    for (int i = 0; i < ProEvaluation::FEATURE_COUNT; ++i) {
        out << "\t" << ProEvaluation::getFeatureName(i);
    }
    out << "\n";
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        try {
            const Position position = readPositionOrLine(line);
            Game game(position.board, position.color);
            int phase = 0;
            const ProEvaluation::Features features =
                ProEvaluation::getFeatures(toPro(position), phase);
            out << game.getFEN() << "\t" << phase;
            for (int count : features) out << "\t" << count;
            out << "\n";
        } catch (const std::exception& e) {
            out << "error\t" << e.what() << "\n";
        }
    }
}

}  // namespace kestrion::dev
