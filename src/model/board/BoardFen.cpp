// The FEN fields that a board reads and writes itself: placement, castling, en passant.
#include <cctype>
#include <string_view>

#include "model/board/Board.h"
#include "model/board/BoardException.h"
#include "model/board/BoardTools.h"

namespace kestrion {

namespace {

BoardException placementError(const std::string& placement, const std::string& why) {
    return BoardException("Invalid FEN placement \"" + placement + "\": " + why);
}

}  // namespace

// Ranks are given from 8 down to 1. A placement must describe exactly eight ranks of exactly
// eight squares; anything else would address squares the board does not have. Pawns stand on
// ranks 2 to 7 only.
void Board::readPlacement(const std::string& placement) {
    int rank = 8;
    std::size_t pos = 0;
    while (pos <= placement.size()) {
        std::size_t slash = placement.find('/', pos);
        if (slash == std::string::npos) slash = placement.size();
        const std::string row = placement.substr(pos, slash - pos);
        pos = slash + 1;
        if (row.empty()) continue;
        if (rank < 1) throw placementError(placement, "more than eight ranks");

        const auto tooMany = [&] {
            return placementError(
                placement, "rank " + std::to_string(rank) + " describes more than eight squares");
        };
        int file = 1;
        for (char c : row) {
            if (c >= '0' && c <= '9') {
                file += c - '0';
                if (file > 9) throw tooMany();
                continue;
            }
            if (std::string_view("KQRBNPkqrbnp").find(c) == std::string_view::npos) {
                throw placementError(placement, std::string("unknown character '") + c + "'");
            }
            const int piece = BoardTools::getPieceCodeByDescription(std::string(1, c));
            if (file > 8) throw tooMany();
            // A pawn on its first or last rank can neither have got there nor move on by the
            // rules; the move generator would let it walk off the board's meaning.
            if (piece == PIECE_PAWN && (rank == 1 || rank == 8)) {
                throw placementError(placement, "a pawn on rank " + std::to_string(rank));
            }
            const int owner =
                std::isupper(static_cast<unsigned char>(c)) ? OWNER_WHITE : OWNER_BLACK;
            const int sq = 10 * (rank + 1) + file;
            fields_[sq] = owner + piece + BOARD_LEGAL;
            // Kings and rooks get their castling state from the castling field; a pawn away
            // from its start rank may no longer double-step.
            const int pawnStartRank = owner == OWNER_WHITE ? 2 : 7;
            if (piece == PIECE_PAWN && rank != pawnStartRank) fields_[sq] |= FIELD_MOVED;
            ++file;
        }
        if (file != 9) {
            throw placementError(
                placement, "rank " + std::to_string(rank) + " describes fewer than eight squares");
        }
        --rank;
    }
    if (rank != 0) throw placementError(placement, "fewer than eight ranks");
}

void Board::setFenCastlings(const std::string& castling) {
    struct Corner {
        char letter;
        int square;
        int owner;
    };
    static constexpr Corner kCorners[] = {{'Q', 21, OWNER_WHITE},
                                          {'K', 28, OWNER_WHITE},
                                          {'q', 91, OWNER_BLACK},
                                          {'k', 98, OWNER_BLACK}};
    for (const Corner& corner : kCorners) {
        if (castling.find(corner.letter) != std::string::npos) continue;
        const int code = fields_[corner.square];
        if ((code & PIECE_ROOK) && (code & corner.owner)) fields_[corner.square] |= FIELD_MOVED;
    }
}

void Board::setFenEpField(const std::string& field) {
    if (field == "-") return;
    fields_[EN_PASSANT_ENTRY] = BoardTools::getPlayingFieldIndex(field);
}

std::string Board::getFENPosition() const {
    std::string text;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int sq = 10 * (rank + 1) + file;
            const int piece = getPiece(sq);
            if (piece < 0) {
                ++empty;
                continue;
            }
            if (empty > 0) text += std::to_string(empty);
            empty = 0;
            char letter = BoardTools::getPieceDescriptionByCode(piece)[0];
            letter = static_cast<char>(getPieceOwner(sq) == OWNER_WHITE
                                           ? std::toupper(static_cast<unsigned char>(letter))
                                           : std::tolower(static_cast<unsigned char>(letter)));
            text += letter;
        }
        if (empty > 0) text += std::to_string(empty);
        if (rank > 1) text += '/';
    }
    return text;
}

std::string Board::getFENCastling() const {
    const auto unmoved = [this](int sq, int owner, int piece) {
        const int code = fields_[sq];
        return (code & owner) && (code & piece) && !(code & FIELD_MOVED);
    };
    std::string text;
    if (unmoved(28, OWNER_WHITE, PIECE_ROOK) && unmoved(25, OWNER_WHITE, PIECE_KING)) text += 'K';
    if (unmoved(21, OWNER_WHITE, PIECE_ROOK) && unmoved(25, OWNER_WHITE, PIECE_KING)) text += 'Q';
    if (unmoved(98, OWNER_BLACK, PIECE_ROOK) && unmoved(95, OWNER_BLACK, PIECE_KING)) text += 'k';
    if (unmoved(91, OWNER_BLACK, PIECE_ROOK) && unmoved(95, OWNER_BLACK, PIECE_KING)) text += 'q';
    return text.empty() ? "-" : text;
}

std::string Board::getFENEnPassant() const {
    const int ep = fields_[EN_PASSANT_ENTRY];
    return ep > 0 ? BoardTools::getFieldName(ep) : "-";
}

}  // namespace kestrion
