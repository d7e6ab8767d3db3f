#include "clients/xboard/xbif/XBoardMove.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "clients/xboard/xbif/XBoardMoveParsingException.h"
#include "framework/TextTools.h"
#include "model/board/Board.h"

namespace kestrion::XBoardMove {

namespace {

constexpr std::array<std::pair<std::string_view, int>, 6> PROMOTION_PIECES{{
    {"k", PIECE_KING},
    {"q", PIECE_QUEEN},
    {"n", PIECE_KNIGHT},
    {"b", PIECE_BISHOP},
    {"r", PIECE_ROOK},
    {"p", PIECE_PAWN},
}};

int readPromotionPiece(std::string_view rest) {
    for (const auto& [letter, piece] : PROMOTION_PIECES) {
        if (TextTools::equalsIgnoreCase(rest, letter)) return piece;
    }
    throw std::invalid_argument("Unknown piece description");
}

}  // namespace

MoveInput xBoard2Kest(const std::string& text) {
    try {
        if (text.size() < 4) throw std::invalid_argument("Move text too short");
        const std::string from = text.substr(0, 2);
        const std::string to = text.substr(2, 2);
        if (text.size() == 4) return MoveInput(from, to);
        return MoveInput(from, to, readPromotionPiece(std::string_view(text).substr(4)));
    } catch (const std::exception& e) {
        throw XBoardMoveParsingException(
            "Unable to parse XBoard (move) command: " + text + " " + e.what(),
            std::current_exception());
    }
}

std::string kest2XBoard(const Move& move) {
    if (move.isCastlingShort()) return "O-O";
    if (move.isCastlingLong()) return "O-O-O";
    std::string text = move.getFrom() + move.getTo();
    if (move.isPromotion()) {
        for (const auto& [letter, piece] : PROMOTION_PIECES) {
            if (piece == move.getPromotion()) text += letter;
        }
    }
    return text;
}

}  // namespace kestrion::XBoardMove
