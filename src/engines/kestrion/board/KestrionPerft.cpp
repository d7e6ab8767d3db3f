#include "engines/kestrion/board/KestrionPerft.h"

#include <stdexcept>
#include <string>

#include "engines/kestrion/board/KestrionLegalityFilter.h"
#include "engines/kestrion/board/pieces/KestrionPiece.h"

namespace kestrion {

KestrionPerft::KestrionPerft() : lists_(std::make_unique<KestrionMoveList[]>(MAX_DEPTH)) {}

// Refuses depths beyond the preallocated lists instead of running past them.
std::uint64_t KestrionPerft::perft(KestrionBoardArray& board, int colour, int depth) {
    if (depth < 0 || depth > MAX_DEPTH) {
        throw std::invalid_argument("Perft depth must be 0 to " + std::to_string(MAX_DEPTH));
    }
    return count(board, colour, depth, 0);
}

// Every pseudo-legal move is made, kept when the mover's king is safe, and taken back; at the
// last ply the legal moves are counted without descending further (see countLegal).
std::uint64_t KestrionPerft::count(KestrionBoardArray& board, int colour, int depth, int ply) {
    if (depth == 0) return 1;
    KestrionMoveList& moves = lists_[ply];
    KestrionBoard::generatePseudoMoveList(moves, board, colour);
    if (depth == 1) return countLegal(board, moves, colour);
    const int opponent = KestrionBoard::invertColor(colour);
    KestrionLegalityFilter filter(board, colour, KestrionBoard::isInCheck(board, colour));
    std::uint64_t nodes = 0;
    for (int i = 0; i < moves.size(); ++i) {
        KestrionMove& move = moves[i];
        const bool needsTest = filter.mayExposeKing(board, move);
        KestrionBoard::makeMove(board, move, colour);
        if (!filter.leavesKingAttacked(board, needsTest)) {
            nodes += count(board, opponent, depth - 1, ply + 1);
        }
        KestrionBoard::unmakeMove(board, move);
    }
    return nodes;
}

// A move that cannot expose the king (see KestrionLegalityFilter) is legal: counted without
// playing it. Outside check only moves from the king's square and the pinned pieces' squares,
// and en passant, can; their squares are found once, so that each other move costs one mask
// test. A king step is legal when its square is safe once the king has left its own; the
// rest are played and tested.
std::uint64_t KestrionPerft::countLegal(KestrionBoardArray& board, KestrionMoveList& moves,
                                        int colour) {
    KestrionLegalityFilter filter(board, colour, KestrionBoard::isInCheck(board, colour));
    const std::uint64_t watched =
        filter.isInCheck() ? ~std::uint64_t{0} : filter.getExposingSquares(board);
    std::uint64_t nodes = 0;
    for (int i = 0; i < moves.size(); ++i) {
        KestrionMove& move = moves[i];
        const auto from = static_cast<std::uint64_t>(KestrionBoard::getSquareBit(move.from));
        if ((!(watched & from) && !move.enPassant) ||
            move.castlingType != KestrionMove::CASTLING_NONE) {
            ++nodes;
        } else if (move.piece == PIECE_KING) {
            nodes += isSafeKingStep(board, move, colour) ? 1 : 0;
        } else {
            KestrionBoard::makeMove(board, move, colour);
            nodes += KestrionBoard::isInCheck(board, colour) ? 0 : 1;
            KestrionBoard::unmakeMove(board, move);
        }
    }
    return nodes;
}

// The king is lifted off its square (and its piece squares) for the test, so that it does not
// shield the squares behind it from a slider that attacks along its line.
bool KestrionPerft::isSafeKingStep(KestrionBoardArray& board, const KestrionMove& move,
                                   int colour) {
    const std::int64_t king = board[move.from];
    const int pieces =
        colour == OWNER_WHITE ? KestrionBoard::IDX_WHITE_PIECES : KestrionBoard::IDX_BLACK_PIECES;
    const std::int64_t bit = KestrionBoard::getSquareBit(move.from);
    board[move.from] = EMPTY_FIELD;
    board[pieces] ^= bit;
    const bool attacked = KestrionPiece::isKingAttacked(board, move.to, colour);
    board[pieces] ^= bit;
    board[move.from] = king;
    return !attacked;
}

std::vector<std::pair<KestrionMove, std::uint64_t>> KestrionPerft::divide(KestrionBoardArray& board,
                                                                          int colour, int depth) {
    if (depth < 1 || depth > MAX_DEPTH) {
        throw std::invalid_argument("Divide depth must be 1 to " + std::to_string(MAX_DEPTH));
    }
    std::vector<std::pair<KestrionMove, std::uint64_t>> result;
    for (KestrionMove& move : KestrionBoard::generateLegalMovesList(board, colour)) {
        KestrionBoard::makeMove(board, move, colour);
        const std::uint64_t nodes = count(board, KestrionBoard::invertColor(colour), depth - 1, 0);
        KestrionBoard::unmakeMove(board, move);
        result.emplace_back(move, nodes);
    }
    return result;
}

}  // namespace kestrion
