#include "tools/ModelCommands.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "control/GameController.h"
#include "control/pgn/PGNReader.h"
#include "control/pgn/PGNWriter.h"
#include "model/chess/Chess.h"
#include "model/move/MoveTools.h"

namespace kestrion::dev {

namespace {

// e2e4, a7a8q.
std::string coordinates(const MoveInput& move) {
    return MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion());
}

}  // namespace

// "nodes N" for the whole tree.
void modelPerft(const Position& position, int depth, std::ostream& out) {
    out << "nodes " << Chess::perft(position.board, position.color, depth) << "\n";
}

// One line per legal root move in the model's order, then the total.
void modelDivide(const Position& position, int depth, std::ostream& out) {
    std::uint64_t total = 0;
    if (depth > 0) {
        for (const MoveInput& move :
             Chess::generateLegalMovesList(position.board, position.color)) {
            Board child = position.board.clone();
            child.alterMove(move);
            const std::uint64_t nodes = Chess::perft(child, -position.color, depth - 1);
            out << coordinates(move) << " " << nodes << "\n";
            total += nodes;
        }
    } else {
        total = 1;
    }
    out << "nodes " << total << "\n";
}

// Each legal move as coordinates and SAN.
void modelLegal(const Position& position, std::ostream& out) {
    const std::vector<MoveInput> inputs =
        Chess::generateLegalMovesList(position.board, position.color);
    const std::vector<Move> moves =
        MoveTools::convertToMoves(position.color, position.board, inputs);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        out << coordinates(inputs[i]) << " " << moves[i].getSanDescription() << "\n";
    }
}

// The reader's games through the writer, so that what the program makes of a file can be
// compared with other tools. The whole file is read before anything is written: a file that
// fails part way gives no output but its error.
void modelPgn(const std::string& file, std::ostream& out) {
    std::vector<std::unique_ptr<GameController>> games;
    try {
        games = PGN::importPGN(std::filesystem::path(file));
    } catch (const std::exception& e) {
        std::string message = e.what();
        message = message.substr(0, message.find('\n'));
        throw std::runtime_error(file + ": " + message);
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (i > 0) out << "\n";
        out << PGN::exportPGN(*games[i]) << "\n";
    }
}

}  // namespace kestrion::dev
