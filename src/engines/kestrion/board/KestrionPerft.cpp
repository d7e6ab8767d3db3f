#include "engines/kestrion/board/KestrionPerft.h"

#include <bit>
#include <stdexcept>
#include <string>

#include "engines/kestrion/board/KestrionLegalityFilter.h"
#include "engines/kestrion/board/pieces/KestrionPawn.h"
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
    if (depth == 1) return countLastPly(board, moves, colour);
    KestrionBoard::generatePseudoMoveList(moves, board, colour);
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

// A move that cannot expose the king (see KestrionLegalityFilter) is legal. Outside check
// only moves from the king's square and the pinned pieces' squares, and en passant, can: the
// moves of all other pieces are counted from their target squares without writing a record
// (see countFreeMoves), only the watched pieces' moves are generated.
std::uint64_t KestrionPerft::countLastPly(KestrionBoardArray& board, KestrionMoveList& moves,
                                          int colour) {
    KestrionLegalityFilter filter(board, colour, KestrionBoard::isInCheck(board, colour));
    if (filter.isInCheck()) {
        KestrionBoard::generatePseudoMoveList(moves, board, colour);
        return countLegal(board, moves, colour, ~std::uint64_t{0});
    }
    const int me = colour == OWNER_BLACK ? 1 : 0;
    std::uint64_t watched = filter.getExposingSquares(board);
    const std::int64_t enPassant = board[KestrionBoard::IDX_ENPASSANT_FIELD];
    if (KestrionPiece::isPlayingSquare(enPassant)) {
        watched |= KestrionPawn::getCapturers(
            static_cast<std::uint64_t>(board[KestrionBoard::IDX_WHITE_PAWNS + me]),
            static_cast<std::uint64_t>(KestrionBoard::getSquareBit(static_cast<int>(enPassant))),
            colour);
    }
    const auto own = static_cast<std::uint64_t>(board[KestrionBoard::IDX_WHITE_PIECES + me]);
    std::uint64_t kings = 0;
    const std::uint64_t nodes = countFreeMoves(board, colour, own & ~watched, kings);
    KestrionBoard::generatePseudoMovesFrom(moves, board, colour, watched | kings);
    return nodes + countLegal(board, moves, colour, watched);
}

// The pseudo-legal moves of the pieces on `pieces`, as the generator would write them, counted
// by their target squares: a knight's steps and a slider's reach up to the first piece of each
// ray, those on own pieces left out, and a pawn's pushes and captures (four each onto the last
// rank). A king found there is added to `kings` instead, for its moves need the tests.
std::uint64_t KestrionPerft::countFreeMoves(const KestrionBoardArray& board, int colour,
                                            std::uint64_t pieces, std::uint64_t& kings) {
    const int me = colour == OWNER_BLACK ? 1 : 0;
    const auto own = static_cast<std::uint64_t>(board[KestrionBoard::IDX_WHITE_PIECES + me]);
    const auto enemies = static_cast<std::uint64_t>(board[KestrionBoard::IDX_BLACK_PIECES - me]);
    const std::uint64_t occupied = own | enemies;
    using P = KestrionPiece;
    std::uint64_t nodes = 0;
    for (; pieces != 0; pieces &= pieces - 1) {
        const int n = std::countr_zero(pieces);
        const std::int64_t code = board[KestrionBoard::BOARD64[n]];
        std::uint64_t reach = 0;
        if (code & PIECE_PAWN) {
            nodes += countPawnMoves(board, n, colour, enemies);
        } else if (code & PIECE_KNIGHT) {
            reach = P::KNIGHT_SQUARES[n];
        } else if (code & PIECE_KING) {
            kings |= pieces & (0 - pieces);
        } else {
            if (code & (PIECE_BISHOP | PIECE_QUEEN)) {
                reach = P::rayReach<4, true>(n, occupied) | P::rayReach<5, false>(n, occupied) |
                        P::rayReach<6, true>(n, occupied) | P::rayReach<7, false>(n, occupied);
            }
            if (code & (PIECE_ROOK | PIECE_QUEEN)) {
                reach |= P::rayReach<0, true>(n, occupied) | P::rayReach<1, false>(n, occupied) |
                         P::rayReach<2, true>(n, occupied) | P::rayReach<3, false>(n, occupied);
            }
        }
        nodes += static_cast<std::uint64_t>(std::popcount(reach & ~own));
    }
    return nodes;
}

// The pawn on square number `n`: its push, its double step (while its moved bit is clear),
// its captures, but not en passant.
std::uint64_t KestrionPerft::countPawnMoves(const KestrionBoardArray& board, int n, int colour,
                                            std::uint64_t enemies) {
    const int square = KestrionBoard::BOARD64[n];
    const int forward = colour == OWNER_BLACK ? -10 : 10;
    const int pushTo = square + forward;
    const int perTarget = pushTo > 90 || pushTo < 29 ? 4 : 1;
    const std::uint64_t captures = (colour == OWNER_BLACK ? KestrionPiece::BLACK_PAWN_SQUARES[n]
                                                          : KestrionPiece::WHITE_PAWN_SQUARES[n]) &
                                   enemies;
    std::uint64_t nodes = static_cast<std::uint64_t>(std::popcount(captures) * perTarget);
    if (board[pushTo] & FIELD_EMPTY) {
        nodes += perTarget;
        if (!(board[square] & FIELD_MOVED) && (board[pushTo + forward] & FIELD_EMPTY)) ++nodes;
    }
    return nodes;
}

// The legal moves among the generated `moves`: a move from outside `watched` (outside check:
// the king's and the pinned pieces' squares), no en passant, is legal without playing it, so
// that each costs one mask test. A king step is legal when its square is safe once the king
// has left its own; the rest are played and tested.
std::uint64_t KestrionPerft::countLegal(KestrionBoardArray& board, KestrionMoveList& moves,
                                        int colour, std::uint64_t watched) {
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
