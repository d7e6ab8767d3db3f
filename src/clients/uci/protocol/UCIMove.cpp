#include "clients/uci/protocol/UCIMove.h"

#include "clients/uci/protocol/UCIInputException.h"
#include "framework/TextTools.h"
#include "model/board/Board.h"
#include "model/move/MoveTools.h"

namespace kestrion::UCIMove {

MoveInput parse(const std::string& text) {
    const std::optional<MoveInput> move = MoveTools::readCoordinateText(text);
    if (!move) throw UCIInputException("not a move: \"" + text + "\"");
    return *move;
}

std::string format(const Move& move) {
    return MoveTools::getCoordinateText(move.getFrom(), move.getTo(), move.getPromotion());
}

}  // namespace kestrion::UCIMove
