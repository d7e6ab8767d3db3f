/*
 * Renders a board array as text, rank 8 at the top, and picks the piece out of a square code.
 * dumpBoard walks the ranks, dumpRow the squares of one rank, and getFieldValueDescription turns
 * one code into one cell by testing its flags. Nothing is kept between calls.
 */
#include "model/ChessTools.h"

#include "model/board/BoardTools.h"

namespace kestrion::ChessTools {

namespace {

struct PieceLetter {
    int piece;
    char upper;
};
// Tested in this order with the last match winning.
constexpr PieceLetter kLetters[] = {{PIECE_KING, 'K'},   {PIECE_QUEEN, 'Q'}, {PIECE_BISHOP, 'B'},
                                    {PIECE_KNIGHT, 'N'}, {PIECE_ROOK, 'R'},  {PIECE_PAWN, 'P'}};

}  // namespace

std::string dumpBoard(const Board& board) { return dumpBoard(board.getBoardArray()); }

std::string dumpBoard(const Board::Array& array) {
    std::string text = "\n";
    for (int rank = 8; rank >= 1; --rank) {
        // Index of the a-file square: rank 8 gives 91, so the row runs to 98; rank 1 gives 21 to
        // 28.
        const int first = 10 * (rank + 1) + 1;
        text += dumpRow(array, first, first + 7) + "\n";
    }
    return text + "  A  B  C  D  E  F  G  H \n";
}

std::string dumpRow(const Board::Array& array, int from, int to) {
    std::string text = BoardTools::getRowDescription(from) + " ";
    for (int sq = from; sq <= to; ++sq) text += getFieldValueDescription(array.at(sq));
    return text;
}

std::string getFieldValueDescription(int code) {
    // An empty square has no owner bit, so without this early return it would be labelled "B".
    if (code & FIELD_EMPTY) return "[] ";
    return std::string(code & OWNER_WHITE ? "W" : "B") + getPieceDescription(code) + " ";
}

int getPiece(int code) {
    int piece = 0;
    for (const PieceLetter& entry : kLetters) {
        if (code & entry.piece) piece = entry.piece;
    }
    return piece;
}

std::string getPieceDescription(int code) {
    std::string letter;
    for (const PieceLetter& entry : kLetters) {
        if (code & entry.piece) letter = std::string(1, entry.upper);
    }
    return letter;
}

}  // namespace kestrion::ChessTools
