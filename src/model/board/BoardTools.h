#pragma once

#include <string>

namespace kestrion {

class Board;

// Conversions between square indices, square names and piece letters. Every refusal is a
// BoardException whose message names the text or index refused.
namespace BoardTools {

// Index of a square name such as "e4" (file letter read without regard to case). Only the
// first two characters are looked at and the rank digit is not range-checked ("a9" is the
// border index 101); use getPlayingFieldIndex where the name must denote a real square.
int getFieldIndex(const std::string& name);

// Like getFieldIndex, but refuses every name that is not one of the 64 playing squares.
int getPlayingFieldIndex(const std::string& name);

// True for the 64 playing squares a1..h8.
bool isPlayingField(int index);

std::string getFieldName(int index);
std::string getCollumnDescription(int index);  // file letter "a".."h"
std::string getRowDescription(int index);      // rank digit "1".."8"

std::string getPieceDescriptionByCode(int pieceCode);  // "K", "Q", "R", "B", "N", "p"
int getPieceCodeByDescription(const std::string& letter);

// Square queries by name.
int getPiece(const std::string& name, const Board& board);
bool isEmptyField(const std::string& name, const Board& board);

}  // namespace BoardTools
}  // namespace kestrion
