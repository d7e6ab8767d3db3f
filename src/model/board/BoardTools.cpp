/*
 * Converts between mailbox indices, square names and piece letters by arithmetic on rows of ten.
 * getFieldIndex parses a name, getPlayingFieldIndex narrows the result to real squares, and the
 * queries by name go through the latter before they ask the board. Input that cannot be converted
 * throws, and no state is kept.
 */
#include "model/board/BoardTools.h"

#include <cctype>
#include <stdexcept>

#include "model/board/Board.h"
#include "model/board/BoardException.h"

namespace kestrion::BoardTools {

namespace {

// The refusals start with the texts other programs' logs match on (they say "row" for files
// and "collumn" for ranks) and go on with the name or index refused, so that whoever reads the
// message sees what was wrong.
BoardException badName(const char* what, const std::string& name,
                       std::exception_ptr cause = nullptr) {
    return BoardException(std::string(what) + " (square name \"" + name + "\")", std::move(cause));
}

BoardException badIndex(const char* what, int index) {
    return BoardException(std::string(what) + " (square index " + std::to_string(index) + ")");
}

}  // namespace

int getFieldIndex(const std::string& name) {
    if (name.size() < 2) throw BoardException("Square name too short: \"" + name + "\"");
    // The cast to unsigned char matters: std::toupper is undefined for negative char values.
    const char file = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (file < 'A' || file > 'H') throw badName("Unknown collumn!", name);
    if (!std::isdigit(static_cast<unsigned char>(name[1]))) {
        throw badName(
            "Unknown row!", name,
            std::make_exception_ptr(std::invalid_argument("Not a digit: " + name.substr(1, 1))));
    }
    // File number plus row offset: "e4" is 5 + 20 + 30 = 55. A rank digit of 0 gives a border
    // index, so "a0" is 11.
    return (file - 'A' + 1) + 20 + 10 * (name[1] - '1');
}

int getPlayingFieldIndex(const std::string& name) {
    const int index = getFieldIndex(name);
    if (!isPlayingField(index)) {
        throw BoardException("Not a square of the board: \"" + name + "\"");
    }
    return index;
}

// The last digit is the file, with 0 and 9 as border columns: 29 and 30 lie between h1 (28) and a2
// (31) and fail. The bounds 21 and 98 cut off the border rows below and above.
bool isPlayingField(int index) {
    return index >= 21 && index <= 98 && index % 10 != 0 && index % 10 != 9;
}

// The file part checks only the last digit, so 15 passes there; getRowDescription is what refuses
// it.
std::string getFieldName(int index) {
    return getCollumnDescription(index) + getRowDescription(index);
}

std::string getCollumnDescription(int index) {
    const int file = index % 10;
    if (file < 1 || file > 8) throw badIndex("Unknown row!", index);
    return std::string(1, static_cast<char>('a' + file - 1));
}

std::string getRowDescription(int index) {
    if (!isPlayingField(index)) throw badIndex("Unknown collumn!", index);
    // Undoes the row offset: 55 / 10 - 1 gives rank 4.
    return std::string(1, static_cast<char>('0' + index / 10 - 1));
}

// Expects one bare piece flag, as Board::getPiece returns for an occupied square. A full square
// code or the -1 of an empty square ends in the exception. The pawn is lower case, so callers that
// show the owner by case must set the case themselves.
std::string getPieceDescriptionByCode(int pieceCode) {
    switch (pieceCode) {
        case PIECE_KING:
            return "K";
        case PIECE_QUEEN:
            return "Q";
        case PIECE_KNIGHT:
            return "N";
        case PIECE_BISHOP:
            return "B";
        case PIECE_ROOK:
            return "R";
        case PIECE_PAWN:
            return "p";
        default:
            throw BoardException("Unknown piece code: " + std::to_string(pieceCode));
    }
}

// Case is ignored, so the owner a FEN letter carries is lost here and must be read from the letter
// separately. Text of another length and unknown letters both fall through to the exception.
int getPieceCodeByDescription(const std::string& letter) {
    if (letter.size() == 1) {
        switch (std::toupper(static_cast<unsigned char>(letter[0]))) {
            case 'K':
                return PIECE_KING;
            case 'Q':
                return PIECE_QUEEN;
            case 'N':
                return PIECE_KNIGHT;
            case 'B':
                return PIECE_BISHOP;
            case 'R':
                return PIECE_ROOK;
            case 'P':
                return PIECE_PAWN;
        }
    }
    throw BoardException("Unknown piece description: \"" + letter + "\"");
}

// Yields -1 for an empty square, but throws if the name is no playing square.
int getPiece(const std::string& name, const Board& board) {
    return board.getPiece(getPlayingFieldIndex(name));
}

bool isEmptyField(const std::string& name, const Board& board) {
    return board.isEmptyField(getPlayingFieldIndex(name));
}

}  // namespace kestrion::BoardTools
