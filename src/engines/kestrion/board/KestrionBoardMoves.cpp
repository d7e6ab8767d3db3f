// Move generation over the engine board: the common frame around the piece generators, the
// legal-move filter of the root and the check test.
#include <bit>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionLegalityFilter.h"
#include "engines/kestrion/board/pieces/KestrionBishop.h"
#include "engines/kestrion/board/pieces/KestrionKing.h"
#include "engines/kestrion/board/pieces/KestrionKnight.h"
#include "engines/kestrion/board/pieces/KestrionPawn.h"
#include "engines/kestrion/board/pieces/KestrionQueen.h"
#include "engines/kestrion/board/pieces/KestrionRook.h"

namespace kestrion {

namespace {

// The frame both lists share: the opponent's victim values and target squares, the own pieces
// from a1 to h8 (found through the board's piece squares, in the order a scan of the squares
// finds them), one generator per piece; `kCapturesOnly` picks the capture generators. Only
// the pieces on the squares of `from` (square bits) move.
template <bool kCapturesOnly>
void generateList(KestrionMoveList& moves, const KestrionBoardArray& board, int colour,
                  std::uint64_t from) {
    const int opponent = KestrionBoard::invertColor(colour);
    const KestrionVictimValues victims(board, opponent);
    const KestrionTargetFields targets(board, opponent);
    int count = 0;
    auto pieces =
        static_cast<std::uint64_t>(board[colour == OWNER_WHITE ? KestrionBoard::IDX_WHITE_PIECES
                                                               : KestrionBoard::IDX_BLACK_PIECES]);
    const auto enemies =
        static_cast<std::uint64_t>(board[colour == OWNER_WHITE ? KestrionBoard::IDX_BLACK_PIECES
                                                               : KestrionBoard::IDX_WHITE_PIECES]);
    const std::uint64_t occupied = pieces | enemies;
    pieces &= from;
    const std::int64_t enPassant = board[KestrionBoard::IDX_ENPASSANT_FIELD];
    const std::uint64_t captureTargets =
        enemies |
        (KestrionPiece::isPlayingSquare(enPassant)
             ? static_cast<std::uint64_t>(KestrionBoard::getSquareBit(static_cast<int>(enPassant)))
             : 0);
    if constexpr (kCapturesOnly) {
        // The pawns are tested all at once: only those with a capture are visited.
        const auto pawns = static_cast<std::uint64_t>(
            board[colour == OWNER_WHITE ? KestrionBoard::IDX_WHITE_PAWNS
                                        : KestrionBoard::IDX_BLACK_PAWNS]);
        pieces = (pieces & ~pawns) | KestrionPawn::getCapturers(pawns, captureTargets, colour);
    }
    for (; pieces != 0; pieces &= pieces - 1) {
        const int sq = KestrionBoard::BOARD64[std::countr_zero(pieces)];
        const std::int64_t code = board[sq];
        // Most pieces have nothing to capture: those are passed over on one mask test.
        if (kCapturesOnly &&
            !(KestrionPiece::getCaptureReach(code, std::countr_zero(pieces)) & captureTargets)) {
            continue;
        }
        if (code & PIECE_PAWN) {
            count = kCapturesOnly ? KestrionPawn::generateHitMoves(sq, count, moves, board, colour,
                                                                   victims, captureTargets)
                                  : KestrionPawn::generateMoves(sq, count, moves, board, colour,
                                                                victims, captureTargets);
        } else if (code & PIECE_KNIGHT) {
            count = kCapturesOnly
                        ? KestrionKnight::generateHitMoves(sq, count, moves, victims)
                        : KestrionKnight::generateMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_BISHOP) {
            count =
                kCapturesOnly
                    ? KestrionBishop::generateHitMoves(sq, count, moves, victims, occupied, enemies)
                    : KestrionBishop::generateMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_ROOK) {
            count = kCapturesOnly ? KestrionRook::generateHitMoves(sq, count, moves, victims,
                                                                   occupied, enemies)
                                  : KestrionRook::generateMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_QUEEN) {
            count =
                kCapturesOnly
                    ? KestrionQueen::generateHitMoves(sq, count, moves, victims, occupied, enemies)
                    : KestrionQueen::generateMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_KING) {
            count = kCapturesOnly ? KestrionKing::generateHitMoves(sq, count, moves, victims)
                                  : KestrionKing::generateMoves(sq, count, moves, targets, victims,
                                                                board, colour);
        }
    }
    moves.setSize(count);
}

}  // namespace

// All pseudo-legal moves of `colour`, piece by piece from a1 to h8.
void KestrionBoard::generatePseudoMoveList(KestrionMoveList& moves, const KestrionBoardArray& board,
                                           int colour) {
    generateList<false>(moves, board, colour, ~std::uint64_t{0});
}

// The same list's moves of the pieces on `from` only.
void KestrionBoard::generatePseudoMovesFrom(KestrionMoveList& moves,
                                            const KestrionBoardArray& board, int colour,
                                            std::uint64_t from) {
    generateList<false>(moves, board, colour, from);
}

// Captures only, en passant and capturing promotions included, for the quiescence search.
KestrionMoveList& KestrionBoard::generateHitMoveList(KestrionMoveList& moves,
                                                     const KestrionBoardArray& board, int colour) {
    generateList<true>(moves, board, colour, ~std::uint64_t{0});
    return moves;
}

// The pseudo-legal moves that do not leave the mover's king attacked, in generation order.
std::vector<KestrionMove> KestrionBoard::generateLegalMovesList(KestrionBoardArray& board,
                                                                int colour) {
    KestrionMoveList pseudo;
    generatePseudoMoveList(pseudo, board, colour);
    std::vector<KestrionMove> legal;
    legal.reserve(pseudo.size());
    KestrionLegalityFilter filter(board, colour, isInCheck(board, colour));
    for (int i = 0; i < pseudo.size(); ++i) {
        KestrionMove& move = pseudo[i];
        const bool needsTest = filter.mayExposeKing(board, move);
        makeMove(board, move, colour);
        const bool attacked = filter.leavesKingAttacked(board, needsTest);
        unmakeMove(board, move);
        if (!attacked) legal.push_back(move);
    }
    return legal;
}

// The king slot's square under attack by the other side; a missing king is never attacked.
bool KestrionBoard::isInCheck(const KestrionBoardArray& board, int colour) {
    const std::int64_t king = board[colour == OWNER_WHITE ? IDX_WHITE_KING : IDX_BLACK_KING];
    return KestrionPiece::isKingAttacked(board, static_cast<int>(king), colour);
}

std::uint64_t KestrionBoard::getPinnedPieces(const KestrionBoardArray& board, int colour) {
    const auto king =
        static_cast<int>(board[colour == OWNER_WHITE ? IDX_WHITE_KING : IDX_BLACK_KING]);
    if (!KestrionPiece::isPlayingSquare(king)) return 0;
    const std::int64_t* cells = board.data();
    const int me = colour == OWNER_BLACK ? 1 : 0;
    const auto own = static_cast<std::uint64_t>(board[IDX_WHITE_PIECES + me]);
    const auto pieces = static_cast<std::uint64_t>(board[IDX_BLACK_PIECES - me]);
    const std::uint64_t occupied = own | pieces;
    const std::uint64_t enemies = pieces & ~static_cast<std::uint64_t>(board[IDX_BLACK_PAWNS - me]);
    const int n = BOARD121[king];
    using P = KestrionPiece;
    std::uint64_t pinned = 0;
    if (P::DIAGONAL_LINES[n] & enemies) {
        constexpr std::int64_t diagonal = PIECE_BISHOP | PIECE_QUEEN;
        pinned |= P::pinnedOnRay<4, true>(cells, n, own, occupied, enemies, diagonal) |
                  P::pinnedOnRay<5, false>(cells, n, own, occupied, enemies, diagonal) |
                  P::pinnedOnRay<6, true>(cells, n, own, occupied, enemies, diagonal) |
                  P::pinnedOnRay<7, false>(cells, n, own, occupied, enemies, diagonal);
    }
    if (P::STRAIGHT_LINES[n] & enemies) {
        constexpr std::int64_t straight = PIECE_ROOK | PIECE_QUEEN;
        pinned |= P::pinnedOnRay<0, true>(cells, n, own, occupied, enemies, straight) |
                  P::pinnedOnRay<1, false>(cells, n, own, occupied, enemies, straight) |
                  P::pinnedOnRay<2, true>(cells, n, own, occupied, enemies, straight) |
                  P::pinnedOnRay<3, false>(cells, n, own, occupied, enemies, straight);
    }
    return pinned;
}

std::array<int, 120> KestrionBoard::getEnemyPiecesValues(const KestrionBoardArray& board,
                                                         int colour) {
    const KestrionVictimValues victims(board, colour);
    std::array<int, 120> values{};
    for (int sq = 21; sq <= 98; ++sq) values[sq] = victims[sq];
    return values;
}

std::array<bool, 120> KestrionBoard::getValidMoveFields(const KestrionBoardArray& board,
                                                        int colour) {
    const KestrionTargetFields targets(board, colour);
    std::array<bool, 120> fields{};
    for (int sq = 21; sq <= 98; ++sq) fields[sq] = targets[sq];
    return fields;
}

}  // namespace kestrion
