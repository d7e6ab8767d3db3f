#pragma once

#include <array>
#include <cstdint>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionMoveList.h"
#include "engines/pro/ProTranspositionTable.h"

namespace kestrion {

// The order in which one search thread tries a node's moves: the table's move, then captures
// that do not lose material by the static exchange (most valuable victim, least valuable
// attacker first), the two killer moves of the ply, the other quiet moves by their history,
// and last the captures that lose material.
class ProMoveOrdering {
public:
    // Exchange values: the king is worth more than anything that could be won with it.
    static constexpr int SEE_VALUES[7] = {0, 100, 300, 300, 500, 900, 20000};

    // A move in 16 bits: squares a1 = 0 ... h8 = 63 and the promotion piece. Never 0 for a
    // move, since a move's squares differ.
    static std::uint16_t packMove(const KestrionMove& move);

    // Exchange value of the piece in a square code (0 for an empty square).
    static int getSeeValue(std::int64_t code);
    // Material won (negative: lost) by `move` of `colour` on `board` when both sides go on
    // capturing on its target square with their least valuable piece, each stopping when that
    // pays better. Ignores pins and checks, as such tests do.
    static int staticExchange(const KestrionBoardArray& board, const KestrionMove& move,
                              int colour);
    // Whether the move captures: the generator flags every king step, so the board decides.
    static bool isCapture(const KestrionBoardArray& board, const KestrionMove& move) {
        return move.enPassant || !(board[move.to] & FIELD_EMPTY);
    }

    void clear();
    // Ordering values of the list's moves into `scores`, for `colour` at `ply`.
    void scoreMoves(const KestrionMoveList& moves, std::array<int, MOVE_LIST_SIZE>& scores,
                    const KestrionBoardArray& board, int colour, int ply,
                    std::uint16_t tableMove) const;
    // Swaps the best-scored move from `index` on into place `index`; the list's records stay
    // where they are, `order` says which record comes when.
    static void pickNext(std::array<int, MOVE_LIST_SIZE>& scores,
                         std::array<std::uint8_t, MOVE_LIST_SIZE>& order, int index, int count);

    // A quiet move caused a cut-off at `ply` with `depth` left: it becomes the ply's first
    // killer and gains history, and the quiet moves tried before it lose some.
    void rewardQuiet(const KestrionMove& move, int colour, int ply, int depth,
                     const KestrionMove* const* tried, int triedCount);
    bool isKiller(const KestrionMove& move, int ply) const;

private:
    static int historyIndex(int colour) { return colour == OWNER_WHITE ? 0 : 1; }
    static void addHistory(int& entry, int bonus);

    std::array<std::array<std::uint16_t, 2>, PRO_MAX_PLY> killers_{};
    // By side, from-square number and to-square number.
    std::array<std::array<std::array<int, 64>, 64>, 2> history_{};
};

}  // namespace kestrion
