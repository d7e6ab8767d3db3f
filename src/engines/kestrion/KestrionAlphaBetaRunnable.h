#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionLegalityFilter.h"
#include "engines/kestrion/board/KestrionMove.h"
#include "engines/kestrion/board/KestrionMoveList.h"
#include "model/move/Score.h"

namespace kestrion {

class KestrionEngine;
class TranspositionTableKest;

// Move lists by ply: one list of MOVE_LIST_SIZE records for each of 100 plies below a root
// move. Allocated once per worker thread and reused by every task that worker runs, so the
// search itself never allocates.
constexpr int MOVES_BUFFER_PLIES = 100;
using MovesBuffer = std::array<KestrionMoveList, MOVES_BUFFER_PLIES>;

// Scores one root move at one iteration depth: a fail-soft negamax alpha-beta search over its
// own copy of the board (root move already made), with a capture-only quiescence search at
// leaves reached by a capture. The result goes into the root move's score and score depth.
class KestrionAlphaBetaRunnable {
public:
    static constexpr int VALUE_MATE = MATE_SCORE;

    KestrionAlphaBetaRunnable(KestrionEngine& engine, KestrionMove& rootMove, int depth, int alpha,
                              int beta, const KestrionBoardArray& board, int colour,
                              bool afterCapture, int iterationDepth);

    // The task body, on a worker thread, with that worker's move lists. An abort leaves the
    // root move as the last completed iteration scored it; any other failure is logged.
    void run(MovesBuffer& movesBuffer);

    int alphaBeta(int depth, int alpha, int beta, int colour, bool afterCapture);
    int quiescentSearch(int alpha, int beta, int colour);

    const KestrionMove& getRootMove() const { return rootMove_; }
    // Nodes this task searched (after run).
    std::int64_t getNodes() const { return nodes_; }

private:
    KestrionMoveList& currentMoves();
    // Plays a generated move; false, with the move taken back, when it is no move at all or
    // leaves the mover's own king attacked, as the node's filter finds. `probesNext`: whether
    // the node after the move starts with a table probe. Inlined into both searches: it runs
    // for every move searched, and a call would cost more than its own test.
    [[gnu::always_inline]] inline bool makeLegalMove(KestrionMove& move, int colour,
                                                     KestrionLegalityFilter& filter,
                                                     bool probesNext);
    // The same once mayExposeKing gave `needsTest` for the move; a move sure to leave the king
    // in check is not made at all.
    [[gnu::always_inline]] inline bool makeTestedMove(KestrionMove& move, int colour,
                                                      KestrionLegalityFilter& filter,
                                                      bool needsTest, bool probesNext);

    KestrionEngine& engine_;
    // The engine's table, which every task of its search shares.
    TranspositionTableKest& table_;
    KestrionMove& rootMove_;
    int depth_;
    int alpha_;
    int beta_;
    KestrionBoardArray board_;
    int colour_;
    bool afterCapture_;
    int iterationDepth_;
    // The engine's node limit for this search; 0: none.
    const std::int64_t nodeLimit_;
    MovesBuffer* movesBuffer_ = nullptr;
    int movesBufferDepth_ = 0;
    std::int64_t nodes_ = 0;
    std::int64_t positionsEvaluated_ = 0;
    std::int64_t abCutOffs_ = 0;
};

}  // namespace kestrion
