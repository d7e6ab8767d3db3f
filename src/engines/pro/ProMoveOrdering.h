#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "engines/pro/ProMoveGen.h"
#include "engines/pro/ProPosition.h"
#include "engines/pro/ProTranspositionTable.h"

namespace kestrion {

// What one search thread learns about quiet moves while it searches: two killer moves per ply
// (quiet moves that caused a cut-off there), a counter-move for each previous move, and a
// history score per side, from-square and to-square.
class ProMoveOrdering {
public:
    // Exchange values by piece type: the king is worth more than anything that could be won.
    static constexpr int SEE_VALUES[pro::PIECE_TYPES] = {100, 300, 300, 500, 900, 20000};
    static constexpr int HISTORY_MAX = 16384;

    // Material won (negative: lost) by the move when both sides go on capturing on its target
    // square with their least valuable piece, each stopping when that pays better; sliders
    // behind a capturer join in. Ignores pins, as such tests do.
    static int staticExchange(const pro::Position& position, pro::Move move);

    void clear();
    // A quiet move caused a cut-off at `ply` with `depth` left, after `previous`: it becomes the
    // ply's first killer and the counter to `previous`, it gains history, and the quiet moves
    // tried before it lose some.
    void rewardQuiet(const pro::Position& position, pro::Move move, pro::Move previous, int ply,
                     int depth, const pro::Move* tried, int triedCount);
    pro::Move killer(int ply, int index) const { return killers_[ply][index]; }
    pro::Move counter(const pro::Position& position, pro::Move previous) const;
    int history(int side, pro::Move move) const {
        return history_[side][pro::moveFrom(move)][pro::moveTo(move)];
    }
    bool isKiller(pro::Move move, int ply) const {
        return move == killers_[ply][0] || move == killers_[ply][1];
    }

private:
    static void addHistory(int& entry, int bonus);

    std::array<std::array<pro::Move, 2>, PRO_MAX_PLY + 1> killers_{};
    // By the moved piece and target square of the previous move.
    std::array<std::array<pro::Move, 64>, 12> counters_{};
    std::array<std::array<std::array<int, 64>, 64>, 2> history_{};
};

// Hands out a node's moves one at a time in the order worth trying, generating them in stages
// so that a cut-off by an early move saves the rest: the table's move, captures and promotions
// that do not lose material (most valuable victim, least valuable attacker first), the killers
// and the counter-move, the other quiet moves by their history, and last the captures that lose
// material. Every move handed out is legal; none is handed out twice.
class ProMovePicker {
public:
    // Every legal move (in quiescence: captures and promotions only, unless in check), with
    // the pieces that check the side to move given (position.checkers()).
    ProMovePicker(const pro::Position& position, const ProMoveOrdering& ordering,
                  pro::Move tableMove, int ply, pro::Move previous, pro::Bitboard checkers,
                  bool quiescence = false);

    // The next move, or NO_MOVE when there are no more.
    pro::Move next();
    // In quiescence (not in check): captures, promotions aside, of a piece worth at most
    // `value` (by SEE_VALUES) are left out, unweighed, since the search would leave them out.
    void leaveOutCapturesOfAtMost(int value) { futileVictim_ = value; }
    // From now on, quiet moves that give no check are left out: the search calls this once it
    // would prune every such move, which saves sorting and handing out the many it would skip.
    // `excluded` (a move the search skips on its own, uncounted) is still handed out.
    void leaveOutQuietsWithoutCheck(pro::Move excluded) {
        quietChecksOnly_ = true;
        excluded_ = excluded;
    }
    // How many moves were left out since the last call: they still count as tried moves.
    int takeLeftOut() { return std::exchange(leftOut_, 0); }
    // Whether the last move came from the stage of losing captures.
    bool isBadCapture() const { return stage_ == Stage::BAD_NOISY; }

private:
    enum class Stage {
        TABLE,
        GENERATE_NOISY,
        GOOD_NOISY,
        KILLER_1,
        KILLER_2,
        COUNTER,
        GENERATE_QUIET,
        QUIET,
        BAD_NOISY,
        DONE
    };

    // The stages of next(), in their order: each hands out its next move or, with none left,
    // moves on to the next stage and asks next() again. Called once per move, so inlined.
    [[gnu::always_inline]] inline pro::Move pickTableMove();
    [[gnu::always_inline]] inline void generateNoisy();
    [[gnu::always_inline]] inline pro::Move pickGoodNoisy();
    [[gnu::always_inline]] inline pro::Move pickFirstKiller();
    [[gnu::always_inline]] inline pro::Move pickSecondKiller();
    [[gnu::always_inline]] inline pro::Move pickCounter();
    [[gnu::always_inline]] inline void generateQuiets();
    [[gnu::always_inline]] inline pro::Move pickQuiet();
    [[gnu::always_inline]] inline pro::Move pickBadNoisy();
    // Brings the best quiet move from index_ on to index_.
    [[gnu::always_inline]] inline void orderNextQuiet();

    // The best-scored move from `index` on, swapped into place `index`.
    pro::Move pickBest(int index);
    bool isSpecial(pro::Move move) const {
        return move == tableMove_ || move == killers_[0] || move == killers_[1] || move == counter_;
    }
    bool usableQuiet(pro::Move move) const;
    // Whether a quiet move is to be left out (and counted) by leaveOutQuietsWithoutCheck.
    bool leftOut(pro::Move move);
    bool losesMaterial(pro::Move move) const;
    void filterQuiets();
    bool leaveOutAllQuiets();

    const pro::Position& position_;
    const ProMoveOrdering& ordering_;
    const pro::Move tableMove_;
    pro::Move killers_[2] = {pro::NO_MOVE, pro::NO_MOVE};
    pro::Move counter_ = pro::NO_MOVE;
    const pro::Bitboard checkers_;
    const bool quiescence_;
    Stage stage_ = Stage::TABLE;
    pro::MoveList moves_;
    // Written for each move as it is generated: not cleared, since a picker is made per node.
    std::array<int, 256> scores_;
    int index_ = 0;
    // Losing captures wait at the start of the list, in the order they were met.
    int badCount_ = 0;
    int badIndex_ = 0;
    int futileVictim_ = -1;
    bool quietChecksOnly_ = false;
    pro::Move excluded_ = pro::NO_MOVE;
    // The quiet moves' sort keys, handed out from index_ on. Once the search has them left out
    // without check, they are filtered: scores_ then counts the dropped moves before each.
    static constexpr int LAZY_QUIETS = 3;
    std::array<std::uint64_t, 256> quietKeys_;
    int quietCount_ = 0;
    bool quietsSorted_ = false;
    bool quietsFiltered_ = false;
    int leftOutQuiets_ = 0;
    int countedLeftOut_ = 0;
    int leftOut_ = 0;
};

}  // namespace kestrion
