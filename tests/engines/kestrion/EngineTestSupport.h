#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/kestrion/board/KestrionBoard.h"
#include "model/board/Board.h"
#include "model/move/MoveInput.h"
#include "model/move/MoveTools.h"

namespace kestrion::test {

// A middlegame with pieces of every kind, for searches that should take a little work.
inline const std::string MIDDLEGAME =
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1";

// An engine position and its side to move (engine colour, 4 or 8).
struct EnginePosition {
    KestrionBoardArray board{};
    int colour = OWNER_WHITE;
};

// The model board of a FEN text (placement, side, castling, en passant; counters ignored).
inline Board modelFromFen(const std::string& fen, int* colour = nullptr) {
    std::istringstream in(fen);
    std::string placement, side, castling = "-", enPassant = "-";
    in >> placement >> side >> castling >> enPassant;
    Board board(placement);
    board.setFenCastlings(castling);
    board.setFenEpField(enPassant);
    if (colour != nullptr) *colour = side == "b" ? OWNER_BLACK : OWNER_WHITE;
    return board;
}

inline EnginePosition engineFromFen(const std::string& fen) {
    EnginePosition position;
    const Board model = modelFromFen(fen, &position.colour);
    KestrionBoard::fillBoardArray(model, position.board);
    return position;
}

// Coordinate texts (e2e4, a7a8q) of the generated records of a list, in list order.
inline std::vector<std::string> coordinateTexts(const KestrionMoveList& moves) {
    std::vector<std::string> texts;
    for (int i = 0; i < moves.size(); ++i) texts.push_back(moves[i].getCoordinateText());
    return texts;
}

// The generated pseudo-legal move with this coordinate text; fails the test when missing.
inline KestrionMove findPseudoMove(const EnginePosition& position, const std::string& text) {
    KestrionMoveList moves;
    KestrionBoard::generatePseudoMoveList(moves, position.board, position.colour);
    for (int i = 0; i < moves.size(); ++i) {
        if (moves[i].getCoordinateText() == text) return moves[i];
    }
    throw std::runtime_error("no generated move " + text);
}

// A move in coordinates: "e2e4", "a7a8q".
inline std::string coordinates(const MoveInput& move) {
    return MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion());
}

}  // namespace kestrion::test
