#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionMoveList.h"
#include "engines/pro/ProMoveOrdering.h"
#include "engines/pro/ProTranspositionTable.h"

namespace kestrion {

// What the search threads of one engine move share: the table, the stop flag, the clock and
// the positions of the game before the root (for the repetition rule).
struct ProSearchShared {
    ProTranspositionTable* table = nullptr;
    std::atomic<bool> stop{false};
    // Read for stop requests from outside (move now, the engine's timer); may be empty.
    std::function<bool()> isRunning;
    // No time limit when unset.
    bool timed = false;
    std::chrono::steady_clock::time_point hardDeadline;
    // Keys of the game's positions before the root, oldest first, since the last capture or
    // pawn move; and the half-moves since then at the root.
    std::vector<std::uint64_t> gameKeys;
    int rootHalfMoveClock = 0;
};

// A root move with what the last completed iteration said of it.
struct ProRootMove {
    KestrionMove move;
    int score = 0;
    int depth = 0;
};

// One search thread: iterative deepening with aspiration windows over a principal-variation
// search on its own board copy. Several threads searching the same position at once share
// only the table (and so each other's results); with one thread the search is deterministic.
class ProSearch {
public:
    // Called after each completed iteration with its depth.
    using IterationListener = std::function<void(const ProSearch&, int depth)>;

    ProSearch(ProSearchShared& shared, const KestrionBoardArray& root, int colour,
              std::vector<KestrionMove> rootMoves, int threadIndex);

    // Deepens from firstDepth to maxDepth (or until stopped) and reports every completed
    // iteration; `continueAfter` decides after each whether to go on. A helper thread (index
    // above 0) searches every other iteration one deeper, so the threads spread over depths.
    void run(int firstDepth, int maxDepth, const IterationListener& listener,
             const std::function<bool(const ProSearch&, int depth)>& continueAfter);
    // One complete iteration at `depth` with a full window (tests, and the first iteration).
    int searchIteration(int depth);

    // Root moves as the last completed iteration left them, best first (before the first
    // one: in generation order, unscored).
    const std::vector<ProRootMove>& getRootMoves() const { return completedRootMoves_; }
    int getCompletedDepth() const { return completedDepth_; }
    std::int64_t getNodes() const { return nodes_.load(std::memory_order_relaxed); }
    std::int64_t getCutOffs() const { return cutOffs_.load(std::memory_order_relaxed); }
    std::int64_t getEvaluations() const { return evaluations_.load(std::memory_order_relaxed); }
    // A stop is only honoured once this is set: the first iteration always completes.
    void setStoppable(bool stoppable) { stoppable_ = stoppable; }

private:
    struct Ply {
        KestrionMoveList moves;
        std::array<int, MOVE_LIST_SIZE> scores;
        std::array<std::uint8_t, MOVE_LIST_SIZE> order;
        std::array<const KestrionMove*, MOVE_LIST_SIZE> quietsTried;
    };

    int aspiration(int depth, int previous);
    int searchRoot(int depth, int alpha, int beta);
    int search(int alpha, int beta, int depth, int ply, bool nullAllowed);
    int searchMoves(int alpha, int beta, int depth, int ply, bool inCheck, int staticEval,
                    std::uint16_t tableMove);
    int searchChild(int alpha, int beta, int depth, int ply, int legal, bool reducible,
                    bool pvNode);
    int quiescence(int alpha, int beta, int ply);
    int evaluate();
    void makeMove(KestrionMove& move, int ply);
    void unmakeMove(const KestrionMove& move);
    void makeNullMove(int ply);
    void unmakeNullMove(std::int64_t enPassant);
    bool isDraw(int ply) const;
    bool hasPiecesBesidesPawns(int colour) const;
    bool checkStop();
    void sortRootMoves(int bestIndex);

    ProSearchShared& shared_;
    KestrionBoardArray board_;
    int colour_;
    const int threadIndex_;
    std::vector<ProRootMove> rootMoves_;
    std::vector<ProRootMove> completedRootMoves_;
    std::unique_ptr<std::array<Ply, PRO_MAX_PLY>> plies_;
    ProMoveOrdering ordering_;
    // Keys of the game before the root, then of every position on the search path; the root
    // is at rootIndex_. Half-moves since a capture or pawn move, by ply.
    std::vector<std::uint64_t> path_;
    std::size_t rootIndex_;
    std::array<std::uint64_t, PRO_MAX_PLY + 1> pieceKeys_{};
    std::array<int, PRO_MAX_PLY + 1> halfMoves_{};

    std::atomic<std::int64_t> nodes_{0};
    std::atomic<std::int64_t> cutOffs_{0};
    std::atomic<std::int64_t> evaluations_{0};
    int completedDepth_ = 0;
    int rootDepth_ = 1;
    bool stopped_ = false;
    bool stoppable_ = false;
};

}  // namespace kestrion
