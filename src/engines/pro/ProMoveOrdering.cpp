#include "engines/pro/ProMoveOrdering.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engines/kestrion/board/pieces/KestrionPiece.h"

namespace kestrion {

namespace {

constexpr int SEE_VALUE_PAWN = ProMoveOrdering::SEE_VALUES[1];

// Promotion pieces in three bits.
int promotionCode(const KestrionMove& move) {
    if (!move.isPromotion()) return 0;
    switch (move.promotion) {
        case PIECE_QUEEN:
            return 1;
        case PIECE_ROOK:
            return 2;
        case PIECE_BISHOP:
            return 3;
        default:
            return 4;
    }
}

// Index into SEE_VALUES of a square code's piece.
int seeIndex(std::int64_t code) {
    if (code & FIELD_EMPTY) return 0;
    if (code & PIECE_PAWN) return 1;
    if (code & PIECE_KNIGHT) return 2;
    if (code & PIECE_BISHOP) return 3;
    if (code & PIECE_ROOK) return 4;
    if (code & PIECE_QUEEN) return 5;
    if (code & PIECE_KING) return 6;
    return 0;
}

std::uint64_t bitOf(int square) { return std::uint64_t{1} << KestrionBoard::BOARD121[square]; }

constexpr int KNIGHT_STEPS[8] = {19, 21, 12, -8, -19, -21, -12, 8};
constexpr int KING_STEPS[8] = {1, -1, 10, -10, 11, -11, 9, -9};

// The square of `colour`'s least valuable piece that attacks `to` through the pieces still in
// `occupied`, or 0 when there is none; its exchange value in `value`.
int leastValuableAttacker(const KestrionBoardArray& board, int to, int colour,
                          std::uint64_t occupied, int& value) {
    auto present = [&](int sq, int type) {
        return KestrionPiece::BOARD_LEGAL[sq] && (occupied & bitOf(sq)) && (board[sq] & colour) &&
               (board[sq] & type);
    };
    const int pawnFrom = colour == OWNER_WHITE ? -1 : 1;
    for (int d : {9, 11}) {
        if (present(to + pawnFrom * d, PIECE_PAWN)) {
            value = SEE_VALUE_PAWN;
            return to + pawnFrom * d;
        }
    }
    for (int d : KNIGHT_STEPS) {
        const int sq = to + d;
        if (sq > 0 && sq < 120 && present(sq, PIECE_KNIGHT)) {
            value = ProMoveOrdering::SEE_VALUES[2];
            return sq;
        }
    }
    int best = 0;
    int bestValue = 1 << 30;
    for (int d : KING_STEPS) {
        const bool diagonal = d == 11 || d == -11 || d == 9 || d == -9;
        const int sliders = diagonal ? (PIECE_BISHOP | PIECE_QUEEN) : (PIECE_ROOK | PIECE_QUEEN);
        for (int sq = to + d; KestrionPiece::BOARD_LEGAL[sq]; sq += d) {
            if (!(occupied & bitOf(sq))) continue;
            if ((board[sq] & colour) && (board[sq] & sliders)) {
                const int v = ProMoveOrdering::getSeeValue(board[sq]);
                if (v < bestValue) {
                    bestValue = v;
                    best = sq;
                }
            }
            break;
        }
    }
    if (best != 0) {
        value = bestValue;
        return best;
    }
    for (int d : KING_STEPS) {
        if (present(to + d, PIECE_KING)) {
            value = ProMoveOrdering::SEE_VALUES[6];
            return to + d;
        }
    }
    return 0;
}

}  // namespace

std::uint16_t ProMoveOrdering::packMove(const KestrionMove& move) {
    return static_cast<std::uint16_t>(KestrionBoard::BOARD121[move.from] |
                                      (KestrionBoard::BOARD121[move.to] << 6) |
                                      (promotionCode(move) << 12));
}

int ProMoveOrdering::getSeeValue(std::int64_t code) { return SEE_VALUES[seeIndex(code)]; }

int ProMoveOrdering::staticExchange(const KestrionBoardArray& board, const KestrionMove& move,
                                    int colour) {
    const int to = move.to;
    std::uint64_t occupied = static_cast<std::uint64_t>(board[KestrionBoard::IDX_WHITE_PIECES] |
                                                        board[KestrionBoard::IDX_BLACK_PIECES]);
    int gain[40];
    int depth = 0;
    gain[0] = move.enPassant ? SEE_VALUE_PAWN : getSeeValue(board[to]);
    // The piece that now stands on the target square and may be taken next.
    int onTarget =
        move.isPromotion() ? getSeeValue(move.promotion | colour) : getSeeValue(board[move.from]);
    if (move.isPromotion()) gain[0] += onTarget - SEE_VALUE_PAWN;
    occupied &= ~bitOf(move.from);
    if (move.enPassant) occupied &= ~bitOf(move.enPassantTakenField);
    int side = KestrionBoard::invertColor(colour);
    while (depth < 38) {
        int value = 0;
        const int from = leastValuableAttacker(board, to, side, occupied, value);
        if (from == 0) break;
        ++depth;
        gain[depth] = onTarget - gain[depth - 1];
        // Neither side would go on when even the best case loses.
        if (std::max(-gain[depth - 1], gain[depth]) < 0) break;
        onTarget = value;
        occupied &= ~bitOf(from);
        side = KestrionBoard::invertColor(side);
    }
    while (depth > 0) {
        gain[depth - 1] = -std::max(-gain[depth - 1], gain[depth]);
        --depth;
    }
    return gain[0];
}

void ProMoveOrdering::clear() {
    for (auto& killers : killers_) killers = {0, 0};
    for (auto& side : history_) {
        for (auto& from : side) from.fill(0);
    }
}

void ProMoveOrdering::scoreMoves(const KestrionMoveList& moves,
                                 std::array<int, MOVE_LIST_SIZE>& scores,
                                 const KestrionBoardArray& board, int colour, int ply,
                                 std::uint16_t tableMove) const {
    constexpr int TABLE_MOVE = 4'000'000;
    constexpr int GOOD_CAPTURE = 2'000'000;
    constexpr int KILLER = 1'000'000;
    constexpr int BAD_CAPTURE = -2'000'000;
    const auto& history = history_[historyIndex(colour)];
    for (int i = 0; i < moves.size(); ++i) {
        const KestrionMove& move = moves[i];
        const std::uint16_t packed = packMove(move);
        int score;
        if (packed == tableMove) {
            score = TABLE_MOVE;
        } else if (isCapture(board, move) || move.isPromotion()) {
            const int victim = move.enPassant ? SEE_VALUE_PAWN : getSeeValue(board[move.to]);
            const int attacker = getSeeValue(board[move.from]);
            const int mvvLva =
                victim * 16 - attacker / 16 + (move.promotion == PIECE_QUEEN ? 8000 : 0);
            const bool wins = attacker <= victim || staticExchange(board, move, colour) >= 0;
            score = (wins ? GOOD_CAPTURE : BAD_CAPTURE) + mvvLva;
        } else if (ply < PRO_MAX_PLY && packed == killers_[ply][0]) {
            score = KILLER + 2;
        } else if (ply < PRO_MAX_PLY && packed == killers_[ply][1]) {
            score = KILLER + 1;
        } else {
            score = history[KestrionBoard::BOARD121[move.from]][KestrionBoard::BOARD121[move.to]];
        }
        scores[i] = score;
    }
}

void ProMoveOrdering::pickNext(std::array<int, MOVE_LIST_SIZE>& scores,
                               std::array<std::uint8_t, MOVE_LIST_SIZE>& order, int index,
                               int count) {
    int best = index;
    for (int i = index + 1; i < count; ++i) {
        if (scores[order[i]] > scores[order[best]]) best = i;
    }
    std::swap(order[index], order[best]);
}

bool ProMoveOrdering::isKiller(const KestrionMove& move, int ply) const {
    if (ply >= PRO_MAX_PLY) return false;
    const std::uint16_t packed = packMove(move);
    return packed == killers_[ply][0] || packed == killers_[ply][1];
}

// History stays within +-HISTORY_LIMIT and so below the killers: each bonus pulls the entry
// part of the way towards the limit.
void ProMoveOrdering::addHistory(int& entry, int bonus) {
    constexpr int HISTORY_LIMIT = 16384;
    entry += bonus - entry * std::abs(bonus) / HISTORY_LIMIT;
    assert(entry <= HISTORY_LIMIT && entry >= -HISTORY_LIMIT);
}

void ProMoveOrdering::rewardQuiet(const KestrionMove& move, int colour, int ply, int depth,
                                  const KestrionMove* const* tried, int triedCount) {
    const std::uint16_t packed = packMove(move);
    if (ply < PRO_MAX_PLY && killers_[ply][0] != packed) {
        killers_[ply][1] = killers_[ply][0];
        killers_[ply][0] = packed;
    }
    auto& history = history_[historyIndex(colour)];
    const int bonus = std::min(depth * depth, 400);
    addHistory(history[KestrionBoard::BOARD121[move.from]][KestrionBoard::BOARD121[move.to]],
               bonus);
    for (int i = 0; i < triedCount; ++i) {
        const KestrionMove& other = *tried[i];
        if (&other == &move) continue;
        addHistory(history[KestrionBoard::BOARD121[other.from]][KestrionBoard::BOARD121[other.to]],
                   -bonus);
    }
}

}  // namespace kestrion
