#include "clients/uci/protocol/UCIMove.h"

#include "clients/uci/protocol/UCIInputException.h"
#include "framework/TextTools.h"
#include "model/board/Board.h"
#include "model/move/MoveTools.h"

namespace kestrion::UCIMove {

namespace {

bool isSquare(const std::string& text, std::size_t at) {
    return text[at] >= 'a' && text[at] <= 'h' && text[at + 1] >= '1' && text[at + 1] <= '8';
}

int promotionOf(char letter) {
    switch (letter) {
        case 'q':
            return PIECE_QUEEN;
        case 'r':
            return PIECE_ROOK;
        case 'b':
            return PIECE_BISHOP;
        case 'n':
            return PIECE_KNIGHT;
        default:
            return 0;
    }
}

}  // namespace

MoveInput parse(const std::string& text) {
    const std::string lower = TextTools::toLower(text);
    const bool readable = (lower.size() == 4 || lower.size() == 5) && isSquare(lower, 0) &&
                          isSquare(lower, 2) && (lower.size() == 4 || promotionOf(lower[4]) != 0);
    if (!readable) throw UCIInputException("not a move: \"" + text + "\"");
    const int promotion = lower.size() == 5 ? promotionOf(lower[4]) : 0;
    return MoveInput(lower.substr(0, 2), lower.substr(2, 2), promotion);
}

std::string format(const Move& move) {
    return MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion());
}

}  // namespace kestrion::UCIMove
