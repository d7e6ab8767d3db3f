#pragma once

#include <string>

#include "model/board/Board.h"

namespace kestrion {

// The plain-text board picture used in log output.
namespace ChessTools {

std::string dumpBoard(const Board& board);
std::string dumpBoard(const Board::Array& array);
// One line of the picture: the rank digit of `from`, a space and the squares from..to.
std::string dumpRow(const Board::Array& array, int from, int to);
// "[] " for an empty square, otherwise "W" or "B", the piece letter and a space.
std::string getFieldValueDescription(int code);
// The piece-type bits of a code (the last that is set), 0 for none.
int getPiece(int code);
// Upper-case letter of the piece in a code, "" for none.
std::string getPieceDescription(int code);

}  // namespace ChessTools
}  // namespace kestrion
