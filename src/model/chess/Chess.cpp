/*
 * Finds legal moves by trial: it generates moves by piece movement, plays each on a copy of the
 * board and drops those that leave the mover's king attacked. The check, mate and stalemate tests
 * and perft build on this. Callers pass a play colour, which is turned into an owner flag before
 * the squares are examined. The given board is never changed.
 */
#include "model/chess/Chess.h"

#include "framework/TextTools.h"
#include "model/board/Board.h"
#include "model/chess/ChessException.h"
#include "model/chess/pieces/Bishop.h"
#include "model/chess/pieces/King.h"
#include "model/chess/pieces/Knight.h"
#include "model/chess/pieces/Pawn.h"
#include "model/chess/pieces/Queen.h"
#include "model/chess/pieces/Rook.h"

namespace kestrion {

std::vector<MoveInput> Chess::generatePseudoMoveList(const Board& board, int owner) {
    std::vector<MoveInput> moves;
    moves.reserve(64);
    for (int sq = 21; sq <= 98; ++sq) {
        const int code = board.getFieldCode(sq);
        // This also skips the border squares inside the range, since they carry no owner bit.
        if (!(code & owner)) continue;
        switch (board.getPiece(sq)) {
            case PIECE_KING:
                King::generateMoves(board, sq, owner, moves);
                break;
            case PIECE_QUEEN:
                Queen::generateMoves(board, sq, owner, moves);
                break;
            case PIECE_BISHOP:
                Bishop::generateMoves(board, sq, owner, moves);
                break;
            case PIECE_KNIGHT:
                Knight::generateMoves(board, sq, owner, moves);
                break;
            case PIECE_ROOK:
                Rook::generateMoves(board, sq, owner, moves);
                break;
            case PIECE_PAWN:
                Pawn::generateMoves(board, sq, owner, moves);
                break;
            default:
                break;
        }
    }
    return moves;
}

// Counts every king instead of using getKingField, which stops at the first one and would leave a
// second king out of the attack tests.
void Chess::checkKings(const Board& board) {
    for (int owner : {OWNER_WHITE, OWNER_BLACK}) {
        int kings = 0;
        for (int sq = 21; sq <= 98; ++sq) {
            const int code = board.getFieldCode(sq);
            if ((code & PIECE_KING) && (code & owner)) ++kings;
        }
        if (kings != 1) {
            throw ChessException(std::string("The position needs exactly one ") +
                                 (owner == OWNER_WHITE ? "white" : "black") + " king, it has " +
                                 std::to_string(kings));
        }
    }
}

std::vector<MoveInput> Chess::generateLegalMovesList(const Board& board, int color) {
    checkKings(board);
    const int owner = getOwnerOfColor(color);
    std::vector<MoveInput> legal;
    for (MoveInput& move : generatePseudoMoveList(board, owner)) {
        // alterMove cannot be undone, so each candidate needs a fresh copy.
        Board copy = board.clone();
        copy.alterMove(move);
        // Testing after the move covers pinned pieces, king steps onto attacked squares and
        // en-passant captures that open a line, with no special case for any of them.
        if (!ChessPiece::isKingAttacked(copy, owner)) legal.push_back(std::move(move));
    }
    return legal;
}

std::vector<MoveInput> Chess::getValidMoveFields(const Board& board, int color,
                                                 const std::string& from) {
    std::vector<MoveInput> moves = generateLegalMovesList(board, color);
    // A from square with no legal moves gives an empty list, not an exception.
    std::erase_if(
        moves, [&](const MoveInput& m) { return !TextTools::equalsIgnoreCase(m.getFrom(), from); });
    return moves;
}

bool Chess::isInCheck(const Board& board, int color) {
    checkKings(board);
    return ChessPiece::isKingAttacked(board, getOwnerOfColor(color));
}

bool Chess::isMate(const Board& board, int color) {
    // The cheap check test comes first and spares the move list when the king is not attacked.
    // Mate and stalemate differ only in this test.
    return isInCheck(board, color) && generateLegalMovesList(board, color).empty();
}

bool Chess::isStaleMate(const Board& board, int color) {
    return !isInCheck(board, color) && generateLegalMovesList(board, color).empty();
}

// Depth must be zero or more, as a negative value matches neither stop below.
std::uint64_t Chess::perft(const Board& board, int color, int depth) {
    // At depth 0 the position itself is the single leaf.
    if (depth == 0) return 1;
    const std::vector<MoveInput> moves = generateLegalMovesList(board, color);
    // The last ply is counted without playing it: from the start position depth 1 returns 20, and
    // depth 2 adds up 20 replies for each of those moves to 400.
    if (depth == 1) return moves.size();
    std::uint64_t nodes = 0;
    for (const MoveInput& move : moves) {
        Board child = board.clone();
        child.alterMove(move);
        // Negation swaps the sides, which works because the play colours are -1 and 1.
        nodes += perft(child, -color, depth - 1);
    }
    return nodes;
}

}  // namespace kestrion
