#include "game/board/BoardTools.h"

#include <cctype>
#include <stdexcept>

#include "game/board/Board.h"
#include "game/board/BoardException.h"

namespace kestrion::BoardTools {

// The messages say "row" for files and "collumn" for ranks; other programs' logs and tests
// match on these exact texts, so they stay as they are.
int getFieldIndex(const std::string& name) {
    if (name.size() < 2) {
        throw std::out_of_range("Square name too short: \"" + name + "\"");
    }
    const char file = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (file < 'A' || file > 'H') throw std::invalid_argument("Unknown collumn!");
    if (!std::isdigit(static_cast<unsigned char>(name[1]))) {
        throw BoardException(
            "Unknown row!",
            std::make_exception_ptr(std::invalid_argument("Not a digit: " + name.substr(1, 1))));
    }
    return (file - 'A' + 1) + 20 + 10 * (name[1] - '1');
}

int getPlayingFieldIndex(const std::string& name) {
    const int index = getFieldIndex(name);
    if (!isPlayingField(index)) {
        throw BoardException("Not a square of the board: \"" + name + "\"");
    }
    return index;
}

bool isPlayingField(int index) {
    return index >= 21 && index <= 98 && index % 10 != 0 && index % 10 != 9;
}

std::string getFieldName(int index) {
    return getCollumnDescription(index) + getRowDescription(index);
}

std::string getCollumnDescription(int index) {
    const int file = index % 10;
    if (file < 1 || file > 8) throw std::invalid_argument("Unknown row!");
    return std::string(1, static_cast<char>('a' + file - 1));
}

std::string getRowDescription(int index) {
    if (!isPlayingField(index)) throw std::invalid_argument("Unknown collumn!");
    return std::string(1, static_cast<char>('0' + index / 10 - 1));
}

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
            throw std::invalid_argument("Unknown piece code");
    }
}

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
    throw std::invalid_argument("Unknown piece description");
}

int getPiece(const std::string& name, const Board& board) {
    return board.getPiece(getPlayingFieldIndex(name));
}

int getColor(const std::string& name, const Board& board) {
    return (board.getFieldCode(getPlayingFieldIndex(name)) & OWNER_BLACK) ? COLOR_BLACK
                                                                          : COLOR_WHITE;
}

bool isEmptyField(const std::string& name, const Board& board) {
    return board.isEmptyField(getPlayingFieldIndex(name));
}

}  // namespace kestrion::BoardTools
