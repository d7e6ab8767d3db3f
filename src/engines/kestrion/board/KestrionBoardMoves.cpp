// Move generation over the engine board: the common frame around the piece generators, the
// legal-move filter of the root and the check test.
#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/pieces/KestrionBishop.h"
#include "engines/kestrion/board/pieces/KestrionKing.h"
#include "engines/kestrion/board/pieces/KestrionKnight.h"
#include "engines/kestrion/board/pieces/KestrionPawn.h"
#include "engines/kestrion/board/pieces/KestrionQueen.h"
#include "engines/kestrion/board/pieces/KestrionRook.h"

namespace kestrion {

// All pseudo-legal moves of `colour`, piece by piece from a1 to h8.
void KestrionBoard::generatePseudoMoveList(KestrionMoveList& moves, const KestrionBoardArray& board,
                                           int colour) {
    moves.clearValid();
    const int opponent = invertColor(colour);
    const KestrionVictimValues victims(board, opponent);
    const KestrionTargetFields targets(board, opponent);
    int count = 0;
    for (int sq = 21; sq <= 98; ++sq) {
        const std::int64_t code = board[sq];
        if (!(code & colour)) continue;
        if (code & PIECE_PAWN) {
            count = KestrionPawn::generateMoves(sq, count, moves, board, colour, victims);
        } else if (code & PIECE_KNIGHT) {
            count = KestrionKnight::generateMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_BISHOP) {
            count = KestrionBishop::generateMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_ROOK) {
            count = KestrionRook::generateMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_QUEEN) {
            count = KestrionQueen::generateMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_KING) {
            count = KestrionKing::generateMoves(sq, count, moves, targets, victims, board, colour);
        }
    }
    moves.setSize(count);
}

// Captures only, en passant and capturing promotions included, for the quiescence search.
KestrionMoveList& KestrionBoard::generateHitMoveList(KestrionMoveList& moves,
                                                     const KestrionBoardArray& board, int colour) {
    moves.clearValid();
    const int opponent = invertColor(colour);
    const KestrionVictimValues victims(board, opponent);
    const KestrionTargetFields targets(board, opponent);
    int count = 0;
    for (int sq = 21; sq <= 98; ++sq) {
        const std::int64_t code = board[sq];
        if (!(code & colour)) continue;
        if (code & PIECE_PAWN) {
            count = KestrionPawn::generateHitMoves(sq, count, moves, board, colour, victims);
        } else if (code & PIECE_KNIGHT) {
            count = KestrionKnight::generateHitMoves(sq, count, moves, victims);
        } else if (code & PIECE_BISHOP) {
            count = KestrionBishop::generateHitMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_ROOK) {
            count = KestrionRook::generateHitMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_QUEEN) {
            count = KestrionQueen::generateHitMoves(sq, count, moves, targets, victims);
        } else if (code & PIECE_KING) {
            count = KestrionKing::generateHitMoves(sq, count, moves, victims);
        }
    }
    moves.setSize(count);
    return moves;
}

// The pseudo-legal moves that do not leave the mover's king attacked, in generation order.
std::vector<KestrionMove> KestrionBoard::generateLegalMovesList(KestrionBoardArray& board,
                                                                int colour) {
    KestrionMoveList pseudo;
    generatePseudoMoveList(pseudo, board, colour);
    std::vector<KestrionMove> legal;
    legal.reserve(pseudo.size());
    for (int i = 0; i < pseudo.size(); ++i) {
        KestrionMove& move = pseudo[i];
        makeMove(board, move, colour);
        const bool attacked = isKingSlotAttacked(board, colour);
        unmakeMove(board, move);
        if (!attacked) legal.push_back(move);
    }
    return legal;
}

// Check of the side `colour`, found through its king slot.
bool KestrionBoard::isInCheck(const KestrionBoardArray& board, int colour) {
    return isKingSlotAttacked(board, colour);
}

// The king slot's square under attack by the other side; a missing king is never attacked.
bool KestrionBoard::isKingSlotAttacked(const KestrionBoardArray& board, int colour) {
    const std::int64_t king = board[colour == OWNER_WHITE ? IDX_WHITE_KING : IDX_BLACK_KING];
    return KestrionPiece::isKingAttacked(board, static_cast<int>(king), colour);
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
