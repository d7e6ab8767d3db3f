#include "clients/xboard/xbif/XBoardPositionEditor.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

namespace kestrion {

XBoardPositionEditor::XBoardPositionEditor(const Board& board) {
    squares_.fill(' ');
    std::size_t index = 0;
    for (char c : board.getFENPosition()) {
        if (c == '/') continue;
        if (c >= '1' && c <= '8') {
            index += static_cast<std::size_t>(c - '0');
        } else if (index < squares_.size()) {
            squares_[index++] = c;
        }
    }
}

char& XBoardPositionEditor::square(const std::string& name) {
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') {
        throw std::invalid_argument("Not a square: " + name);
    }
    return squares_[static_cast<std::size_t>(('8' - name[1]) * 8 + (name[0] - 'a'))];
}

bool XBoardPositionEditor::apply(const std::string& line) {
    if (line == ".") return false;
    if (line == "#") {
        squares_.fill(' ');
    } else if (line == "c") {
        white_ = !white_;
    } else if (line.size() == 3 && (line[0] == 'x' || line[0] == 'X')) {
        square(line.substr(1)) = ' ';
    } else if (line.size() == 3 &&
               std::string_view("PNBRQK").find(line[0]) != std::string_view::npos) {
        // A pawn on its first or last rank could not move by the rules.
        if (line[0] == 'P' && (line[2] == '1' || line[2] == '8')) {
            throw std::invalid_argument("A pawn cannot stand on rank " + line.substr(2));
        }
        square(line.substr(1)) =
            white_ ? line[0] : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    } else {
        throw std::invalid_argument("Unknown edit command: " + line);
    }
    return true;
}

std::string XBoardPositionEditor::getFEN(int colorToMove) const {
    std::string placement;
    for (std::size_t rank = 0; rank < 8; ++rank) {
        int empty = 0;
        for (std::size_t file = 0; file < 8; ++file) {
            const char c = squares_[rank * 8 + file];
            if (c == ' ') {
                ++empty;
                continue;
            }
            if (empty > 0) placement += static_cast<char>('0' + empty);
            empty = 0;
            placement += c;
        }
        if (empty > 0) placement += static_cast<char>('0' + empty);
        if (rank < 7) placement += '/';
    }
    const auto at = [this](std::size_t index, char piece) { return squares_[index] == piece; };
    std::string castling;
    if (at(60, 'K') && at(63, 'R')) castling += 'K';
    if (at(60, 'K') && at(56, 'R')) castling += 'Q';
    if (at(4, 'k') && at(7, 'r')) castling += 'k';
    if (at(4, 'k') && at(0, 'r')) castling += 'q';
    if (castling.empty()) castling = "-";
    return placement + (colorToMove == COLOR_WHITE ? " w " : " b ") + castling + " - 0 1";
}

}  // namespace kestrion
