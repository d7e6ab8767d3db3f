#include "model/game/GameTools.h"

#include <string>

#include "model/board/BoardTools.h"
#include "model/chess/Chess.h"
#include "model/chess/pieces/ChessPiece.h"
#include "model/game/GameException.h"

namespace kestrion::GameTools {

namespace {

// A move between two positions is irreversible when it captured (the number of pieces fell)
// or moved a pawn (the pawns stand elsewhere, or one promoted).
bool isIrreversible(const Board& before, const Board& after) {
    if (before.getTotalMaterialCount() != after.getTotalMaterialCount()) return true;
    for (int sq = 21; sq <= 98; ++sq) {
        const int mask = PIECE_PAWN | OWNER_WHITE | OWNER_BLACK;
        const bool pawnBefore = before.getBoardArray()[sq] & PIECE_PAWN;
        const bool pawnAfter = after.getBoardArray()[sq] & PIECE_PAWN;
        if ((pawnBefore || pawnAfter) &&
            (before.getBoardArray()[sq] & mask) != (after.getBoardArray()[sq] & mask)) {
            return true;
        }
    }
    return false;
}

// True when the side to move can really take en passant: a pawn stands beside the target's
// double-stepped pawn and the capture does not expose its king. Only then does the en-passant
// square make a position different from one without it.
bool isEnPassantPossible(const Board& board) {
    const int target = board.getEnPassantField();
    if (!BoardTools::isPlayingField(target)) return false;
    const bool whiteCaptures = target / 10 - 1 == 6;
    const int owner = whiteCaptures ? OWNER_WHITE : OWNER_BLACK;
    for (int offset : {9, 11}) {
        const int from = whiteCaptures ? target - offset : target + offset;
        const int code = board.getFieldCode(from);
        if (!(code & PIECE_PAWN) || !(code & owner)) continue;
        Board copy = board.clone();
        copy.alterMove(MoveInput(BoardTools::getFieldName(from), BoardTools::getFieldName(target)));
        if (copy.getKingField(owner) < 0 || !ChessPiece::isKingAttacked(copy, owner)) return true;
    }
    return false;
}

// What makes two positions the same for the repetition rule: the pieces on their squares,
// the castling rights and the en-passant capture that is really possible. Moved bits of other
// pieces play no part.
std::string repetitionKey(const Board& board) {
    std::string key;
    key.reserve(80);
    for (int sq = 21; sq <= 98; ++sq) {
        if (!BoardTools::isPlayingField(sq)) continue;
        const int code = board.getBoardArray()[sq];
        key += static_cast<char>((code & (PIECE_MASK | OWNER_WHITE | OWNER_BLACK)) >> 2);
    }
    key += board.getFENCastling();
    if (isEnPassantPossible(board)) key += board.getFENEnPassant();
    return key;
}

int squareColor(int sq) { return (sq % 10 + sq / 10) % 2; }

}  // namespace

int getHalfMoveClock(const std::vector<Board>& boards, int initialHalfMoveClock) {
    int clock = 0;
    for (std::size_t i = boards.size(); i-- > 1;) {
        if (isIrreversible(boards[i - 1], boards[i])) return clock;
        ++clock;
    }
    return clock + initialHalfMoveClock;
}

bool isFiftyRemis(const Board& board, const std::vector<Board>& boards, int initialHalfMoveClock) {
    (void)board;  // the clock is read from the position list, whose last entry is `board`
    return getHalfMoveClock(boards, initialHalfMoveClock) >= 100;
}

bool isThreeRemis(const std::vector<Board>& boards) {
    if (boards.size() < 5) return false;
    const std::string current = repetitionKey(boards.back());
    int occurrences = 1;
    // Only every second position has the same side to move, and none before the last capture
    // or pawn move can stand as the current one does.
    for (std::size_t i = boards.size() - 1; i >= 2; i -= 2) {
        if (isIrreversible(boards[i - 1], boards[i]) ||
            isIrreversible(boards[i - 2], boards[i - 1])) {
            return false;
        }
        if (repetitionKey(boards[i - 2]) == current && ++occurrences >= 3) return true;
    }
    return false;
}

bool isMaterialRemis(const Board& board) {
    int minors = 0;
    int bishopColors = 0;  // bit 0: a bishop on a dark square, bit 1: on a light square
    bool knight = false;
    for (int sq = 21; sq <= 98; ++sq) {
        const int code = board.getBoardArray()[sq];
        if (!BoardTools::isPlayingField(sq) || (code & FIELD_EMPTY)) continue;
        if (code & (PIECE_PAWN | PIECE_ROOK | PIECE_QUEEN)) return false;
        if (code & PIECE_KNIGHT) {
            knight = true;
            ++minors;
        } else if (code & PIECE_BISHOP) {
            bishopColors |= 1 << squareColor(sq);
            ++minors;
        }
    }
    return minors <= 1 || (!knight && bishopColors != 3);
}

// The king alone never mates, nor a king with one minor piece against the bare king; bishops
// alone need a square of the other colour blocked, so they cannot mate when every piece
// left besides the kings is a bishop on squares of one colour.
bool canMate(const Board& board, int color) {
    const int owner = getOwnerOfColor(color);
    int minors = 0;
    bool knight = false;
    int bishopColors = 0;  // every bishop on the board: bit 0 dark squares, bit 1 light
    bool opponentMaterial = false;
    bool opponentBlocker = false;  // an opponent's piece other than a bishop or the king
    for (int sq = 21; sq <= 98; ++sq) {
        const int code = board.getBoardArray()[sq];
        if (!BoardTools::isPlayingField(sq) || (code & FIELD_EMPTY) || (code & PIECE_KING)) {
            continue;
        }
        if (code & PIECE_BISHOP) bishopColors |= 1 << squareColor(sq);
        if ((code & owner) == 0) {
            opponentMaterial = true;
            opponentBlocker = opponentBlocker || (code & PIECE_BISHOP) == 0;
            continue;
        }
        if (code & (PIECE_PAWN | PIECE_ROOK | PIECE_QUEEN)) return true;
        ++minors;
        knight = knight || (code & PIECE_KNIGHT) != 0;
    }
    if (minors == 0) return false;
    if (!opponentMaterial) return minors >= 2 && (knight || bishopColors == 3);
    return knight || opponentBlocker || bishopColors == 3;
}

GameState getGameState(const std::vector<Board>& boards, const Board& board, int color,
                       int initialHalfMoveClock) {
    const bool noMoves = Chess::generateLegalMovesList(board, color).empty();
    const bool inCheck = Chess::isInCheck(board, color);
    if (noMoves && inCheck) {
        return GameState(color == COLOR_WHITE ? GameState::STATE_BLACK_MATES
                                              : GameState::STATE_WHITE_MATES);
    }
    if (isFiftyRemis(board, boards, initialHalfMoveClock)) {
        return GameState(GameState::STATE_REMIS_BY_FIFTY);
    }
    if (isThreeRemis(boards)) return GameState(GameState::STATE_REMIS_BY_THREEDOUBLE);
    if (isMaterialRemis(board)) return GameState(GameState::STATE_REMIS_BY_MATERIAL);
    if (noMoves) return GameState(GameState::STATE_REMIS_BY_STALE_MATE);
    if (inCheck) return GameState(GameState::STATE_WHITE_CHECKS);
    return GameState(GameState::STATE_GAME_OPEN);
}

bool isInCheck(const Board& board, int color) { return Chess::isInCheck(board, color); }
bool isMate(const Board& board, int color) { return Chess::isMate(board, color); }
bool isStaleMate(const Board& board, int color) { return Chess::isStaleMate(board, color); }

int invertColor(int color) {
    if (color == COLOR_WHITE) return COLOR_BLACK;
    if (color == COLOR_BLACK) return COLOR_WHITE;
    throw GameException("Unknown play color");
}

std::optional<GameEnding> getGameEnding(const GameState& state) {
    struct Ending {
        bool (GameState::*test)() const;
        GameEnding ending;
    };
    static constexpr Ending ENDINGS[] = {
        {&GameState::whiteMates, {"Game finished. White mates!", "1-0 {White mates}"}},
        {&GameState::blackMates, {"Game finished. Black mates!", "0-1 {Black mates}"}},
        {&GameState::remisByMaterial,
         {"Game finished. Remis by material!", "1/2-1/2 {Draw by material}"}},
        {&GameState::remisByFifty,
         {"Game finished. Remis by 50 moves rule!", "1/2-1/2 {Draw by repetition 50}"}},
        {&GameState::remisByThree,
         {"Game finished. Remis by 3 times board repetition!",
          "1/2-1/2 {Draw by position repetition 3}"}},
        {&GameState::remisByStaleMate,
         {"Game finished. Remis by stale mate!", "1/2-1/2 {Draw by Stale Mate}"}},
    };
    for (const Ending& ending : ENDINGS) {
        if ((state.*ending.test)()) return ending.ending;
    }
    return std::nullopt;
}

}  // namespace kestrion::GameTools
