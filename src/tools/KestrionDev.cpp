// kestrion-dev: the developer client. Runs the game model's move generator from the command
// line so that it can be compared with published perft tables and other programs.
//
//   kestrion-dev perft FEN DEPTH    leaf count of the legal-move tree
//   kestrion-dev divide FEN DEPTH   the same, split by root move
//   kestrion-dev legal FEN          every legal move with its SAN text
//
// Output goes to stdout; bad input gives one line on stderr and exit status 2.
#include <cstdint>
#include <exception>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/chess/Chess.h"
#include "game/move/MoveTools.h"

namespace {

using namespace kestrion;

struct Position {
    Board board;
    int color = COLOR_WHITE;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A position from a complete FEN text (six fields).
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

std::uint64_t perft(const Board& board, int color, int depth) {
    if (depth == 0) return 1;
    const std::vector<MoveInput> moves = Chess::generateLegalMovesList(board, color);
    if (depth == 1) return moves.size();
    std::uint64_t nodes = 0;
    for (const MoveInput& move : moves) {
        Board child = board.clone();
        child.alterMove(move);
        nodes += perft(child, -color, depth - 1);
    }
    return nodes;
}

std::string coordinates(const MoveInput& move) {
    return MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion());
}

int run(const std::vector<std::string>& args) {
    const std::string usage =
        "usage: kestrion-dev perft FEN DEPTH | divide FEN DEPTH | legal FEN";
    if (args.empty()) throw UsageError(usage);
    const std::string& command = args[0];
    if ((command == "perft" || command == "divide") && args.size() == 3) {
        const Position position = readFen(args[1]);
        const int depth = readDepth(args[2]);
        if (command == "perft") {
            std::cout << "nodes " << perft(position.board, position.color, depth) << "\n";
            return 0;
        }
        std::uint64_t total = 0;
        if (depth > 0) {
            for (const MoveInput& move :
                 Chess::generateLegalMovesList(position.board, position.color)) {
                Board child = position.board.clone();
                child.alterMove(move);
                const std::uint64_t nodes = perft(child, -position.color, depth - 1);
                std::cout << coordinates(move) << " " << nodes << "\n";
                total += nodes;
            }
        } else {
            total = 1;
        }
        std::cout << "nodes " << total << "\n";
        return 0;
    }
    if (command == "legal" && args.size() == 2) {
        const Position position = readFen(args[1]);
        const std::vector<MoveInput> inputs =
            Chess::generateLegalMovesList(position.board, position.color);
        const std::vector<Move> moves =
            MoveTools::convertToMoves(position.color, position.board, inputs);
        for (std::size_t i = 0; i < moves.size(); ++i) {
            std::cout << coordinates(inputs[i]) << " " << moves[i].getSanDescription() << "\n";
        }
        return 0;
    }
    throw UsageError(usage);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "kestrion-dev: " << e.what() << "\n";
        return 2;
    }
}
