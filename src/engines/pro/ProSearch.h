#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engines/pro/ProEvaluation.h"
#include "engines/pro/ProMoveOrdering.h"
#include "engines/pro/ProPosition.h"
#include "engines/pro/ProTranspositionTable.h"

namespace kestrion {

// What the search threads of one engine move share: the table, the stop flag, the limits and
// the positions of the game before the root (for the repetition rule).
struct ProSearchShared {
    ProTranspositionTable* table = nullptr;
    std::atomic<bool> stop{false};
    // Read for stop requests from outside (move now, the engine's timer); may be empty.
    std::function<bool()> isRunning;
    // The search ends at this point of the steady clock, in nanoseconds since its epoch; 0: no
    // time limit (yet: a pondering search gets one when its move is played).
    std::atomic<std::int64_t> hardDeadline{0};
    // All threads' nodes, added now and then; the search ends past `nodeLimit` (0: none).
    std::atomic<std::int64_t> nodes{0};
    std::int64_t nodeLimit = 0;
    // Keys of the game's positions before the root, oldest first, since the last capture or
    // pawn move.
    std::vector<std::uint64_t> gameKeys;
    // Called by the first thread when it starts on a root move (its 1-based number).
    std::function<void(int depth, pro::Move move, int number)> onRootMove;
};

// A root move with what the last completed iteration said of it.
struct ProRootMove {
    pro::Move move = pro::NO_MOVE;
    int score = 0;
    int depth = 0;
    // The principal variation it starts, the move itself first.
    std::vector<pro::Move> pv;
    // Whether the score is exact: the first MultiPV moves after a completed iteration.
    bool exact = false;
};

// One search thread: iterative deepening with aspiration windows over a principal-variation
// search on its own copy of the position. Several threads searching the same position at once
// share only the table of results away from the leaves (and so each other's results); with one
// thread the search is deterministic.
class ProSearch {
public:
    ProSearch(ProSearchShared& shared, const pro::Position& root,
              const std::vector<pro::Move>& rootMoves, int threadIndex, int lines = 1);

    // Deepens from firstDepth to maxDepth (or until stopped) and reports every completed
    // iteration; `continueAfter` decides after each whether to go on. A helper thread (index
    // above 0) searches every other iteration one deeper, so the threads spread over depths.
    void run(int firstDepth, int maxDepth, const std::function<void(int depth)>& listener,
             const std::function<bool(int depth)>& continueAfter);
    // One complete iteration at `depth` (tests, and the first iteration); false when stopped.
    bool searchIteration(int depth);

    // Root moves as the last completed iteration left them, best first; the first `lines` of
    // them with exact scores and whole principal variations.
    const std::vector<ProRootMove>& getRootMoves() const { return completedRootMoves_; }
    int getLines() const { return lines_; }
    int getCompletedDepth() const { return completedDepth_; }
    int getSelectiveDepth() const { return selectiveDepth_; }
    std::int64_t getNodes() const { return nodes_.load(std::memory_order_relaxed); }
    std::int64_t getCutOffs() const { return cutOffs_.load(std::memory_order_relaxed); }
    std::int64_t getEvaluations() const { return evaluations_.load(std::memory_order_relaxed); }
    // How often the best move changed in the last iterations (decays by half per iteration).
    double getBestMoveChanges() const { return bestMoveChanges_; }
    // A stop is only honoured once this is set: the first iteration always completes.
    void setStoppable(bool stoppable) { stoppable_ = stoppable; }

private:
    struct Frame {
        pro::Undo undo;
        pro::Move move = pro::NO_MOVE;
        int staticEval = 0;
        pro::Move excluded = pro::NO_MOVE;
        std::array<pro::Move, 64> quietsTried;
    };

    // One node of search() while it runs: its window, depth and what its steps found out.
    struct Node;

    int aspiration(int depth, int previous, int pvIndex);
    int searchRoot(int depth, int alpha, int beta, int pvIndex);
    int search(int alpha, int beta, int depth, int ply, bool cutNode);
    // The steps of search(), in their order. Each runs once per node on the hottest path of
    // the engine, so each is inlined into search(), as if it were written there.
    [[gnu::always_inline]] inline std::optional<int> endAtOnce(Node& node);
    [[gnu::always_inline]] inline std::optional<int> evaluateAndProbe(Node& node);
    [[gnu::always_inline]] inline bool reverseFutilityPrunes(const Node& node) const;
    [[gnu::always_inline]] inline std::optional<int> nullMovePrunes(Node& node);
    [[gnu::always_inline]] inline void reduceWithoutTableMove(Node& node) const;
    [[gnu::always_inline]] inline std::optional<int> extendSingularMove(Node& node);
    [[gnu::always_inline]] inline bool searchMoves(Node& node);
    [[gnu::always_inline]] inline void leaveOutQuietsOncePruned(Node& node, ProMovePicker& picker);
    [[gnu::always_inline]] inline bool prunesLosingCapture(const Node& node,
                                                           const ProMovePicker& picker,
                                                           pro::Move move) const;
    [[gnu::always_inline]] inline int searchMove(Node& node, const ProMovePicker& picker,
                                                 pro::Move move, bool quiet);
    [[gnu::always_inline]] inline int lateMoveReduction(const Node& node, pro::Move move,
                                                        bool quiet, bool checking,
                                                        int newDepth) const;
    [[gnu::always_inline]] inline bool raiseBest(Node& node, pro::Move move, int score, bool quiet);
    [[gnu::always_inline]] inline int concludeNode(Node& node);
    // `checkers`: the pieces that give check in the current position.
    int quiescence(int alpha, int beta, int ply, pro::Bitboard checkers);
    int evaluate();
    // The table that nodes with `depth` left read and write.
    ProTranspositionTable& tableFor(int depth) {
        return depth <= NEAR_DEPTH ? *nearTable_ : *shared_.table;
    }
    // The bucket of the new position, whose node will have `childDepth` left, is fetched
    // while the position is set up (quiescence, at 0 and below, reads no table).
    void makeMove(pro::Move move, int ply, int childDepth);
    void unmakeMove(int ply);
    bool isDraw(int ply) const;
    bool checkStop();
    void updatePv(int ply, pro::Move move);

    ProSearchShared& shared_;
    pro::Position position_;
    const int threadIndex_;
    const int lines_;
    std::vector<ProRootMove> rootMoves_;
    std::vector<ProRootMove> completedRootMoves_;
    std::unique_ptr<std::array<Frame, PRO_MAX_PLY + 2>> frames_;
    // The triangular table of principal variations: the line from each ply down.
    std::unique_ptr<std::array<std::array<pro::Move, PRO_MAX_PLY + 1>, PRO_MAX_PLY + 1>> pv_;
    std::array<int, PRO_MAX_PLY + 1> pvLength_{};
    std::unique_ptr<ProMoveOrdering> ordering_;
    std::unique_ptr<ProEvaluation::PawnCache> pawnCache_;
    // Nodes this near the leaves are most of the table's traffic, and what they store is
    // wanted again soon, by the same thread: they get a small table of their own, half a
    // megabyte, which stays in the processor's second-level cache (larger ones measured slower),
    // while the shared one keeps the deeper results.
    static constexpr int NEAR_DEPTH = 3;
    static constexpr std::size_t NEAR_TABLE_KILOBYTES = 512;
    std::unique_ptr<ProTranspositionTable> nearTable_;
    // Keys of the game before the root, then of every position on the search path; the root
    // is at rootIndex_.
    std::vector<std::uint64_t> path_;
    std::size_t rootIndex_;

    std::atomic<std::int64_t> nodes_{0};
    std::atomic<std::int64_t> cutOffs_{0};
    std::atomic<std::int64_t> evaluations_{0};
    std::int64_t nodesReported_ = 0;
    int completedDepth_ = 0;
    int selectiveDepth_ = 0;
    int rootDepth_ = 1;
    double bestMoveChanges_ = 0;
    bool stopped_ = false;
    bool stoppable_ = false;
};

}  // namespace kestrion
