#include "engines/pro/ProSearch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

#include "engines/pro/ProEvaluation.h"
#include "model/move/Score.h"

namespace kestrion {

using namespace pro;

namespace {

constexpr int INFINITE = MATE_SCORE + 1;
constexpr int NODES_BETWEEN_CLOCK_READS = 1024;
// The fifty-move rule: a hundred plies without a capture or a pawn move draw.
constexpr int FIFTY_MOVE_PLIES = 100;

// Iterative deepening: the window around the last iteration's score, which a miss widens by
// half again; below ASPIRATION_MIN_DEPTH the scores still move too much from iteration to
// iteration for a window to pay, and one wider than ASPIRATION_MAX_DELTA has missed often
// enough to give way to the full window.
constexpr int ASPIRATION_WINDOW = 20;
constexpr int ASPIRATION_MIN_DEPTH = 4;
constexpr int ASPIRATION_MAX_DELTA = 1000;

// Extensions (checks, the singular move) stop at this many times the iteration's depth from
// the root, so that a chain of checks cannot run the search away.
constexpr int EXTENSION_REACH = 2;

// Reverse futility: up to this depth, the evaluation's margin above beta per ply left that
// counts as good enough.
constexpr int REVERSE_FUTILITY_DEPTH = 6;
constexpr int REVERSE_FUTILITY_MARGIN = 85;

// Null move: from this depth on; the pass is searched this many plies shallower, one more for
// every NULL_MOVE_DEPTH_PER_PLY of depth and for every NULL_MOVE_LEAD_PER_PLY the evaluation
// lies above beta, the latter at most NULL_MOVE_MAX_LEAD_PLIES (a large lead says little more).
constexpr int NULL_MOVE_MIN_DEPTH = 3;
constexpr int NULL_MOVE_REDUCTION = 3;
constexpr int NULL_MOVE_DEPTH_PER_PLY = 4;
constexpr int NULL_MOVE_LEAD_PER_PLY = 200;
constexpr int NULL_MOVE_MAX_LEAD_PLIES = 3;

// Internal iterative reduction: shallower nodes are cheap enough to search in full.
constexpr int IIR_MIN_DEPTH = 4;

// Singular extension: from this depth on (below it the extra search costs more than it
// finds), for a table result at most SINGULAR_TABLE_DEPTH_SLACK plies shallower, against a
// bound below the table's score by this margin per ply.
constexpr int SINGULAR_MIN_DEPTH = 8;
constexpr int SINGULAR_TABLE_DEPTH_SLACK = 3;
constexpr int SINGULAR_MARGIN_PER_PLY = 2;

// Late-move pruning: up to this depth, a node tries LATE_MOVE_BASE plus the square of its
// depth in quiet moves; the many after them rarely matter.
constexpr int LATE_MOVE_PRUNING_DEPTH = 8;
constexpr int LATE_MOVE_BASE = 3;
// Futility pruning: up to this depth, quiet moves are left out when the evaluation with a
// base margin and one per ply left stays at or below alpha.
constexpr int FUTILITY_DEPTH = 8;
constexpr int FUTILITY_BASE = 90;
constexpr int FUTILITY_MARGIN = 100;
// Losing captures: up to this depth, one that loses more than this margin per ply by the
// static exchange is not searched.
constexpr int SEE_PRUNING_DEPTH = 6;
constexpr int SEE_PRUNING_MARGIN = 100;

// Late-move reductions: from this depth on; a quiet move's reduction shrinks by a ply for
// every HISTORY_PER_PLY of its history score (of ProMoveOrdering::HISTORY_MAX).
constexpr int REDUCTION_MIN_DEPTH = 3;
constexpr int HISTORY_PER_PLY = 6000;
// The table's reductions grow with the product of the logarithms of depth and move number,
// scaled down by REDUCTION_DIVISOR, from REDUCTION_BASE (rounded down: the first moves of a
// shallow node are not reduced).
constexpr int REDUCTION_TABLE_SIZE = 64;
constexpr double REDUCTION_BASE = 0.75;
constexpr double REDUCTION_DIVISOR = 2.25;

// What a capture may still win beyond its victim before quiescence gives it up.
constexpr int DELTA_MARGIN = 200;

// Reductions of late moves by depth and move number: they grow with the logarithm of both,
// since a late move that was ordered behind the good ones rarely becomes best.
using ReductionTable = std::array<std::array<int, REDUCTION_TABLE_SIZE>, REDUCTION_TABLE_SIZE>;
const ReductionTable REDUCTIONS = [] {
    ReductionTable r{};
    for (int depth = 1; depth < REDUCTION_TABLE_SIZE; ++depth) {
        for (int number = 1; number < REDUCTION_TABLE_SIZE; ++number) {
            r[depth][number] = static_cast<int>(
                REDUCTION_BASE + std::log(depth) * std::log(number) / REDUCTION_DIVISOR);
        }
    }
    return r;
}();

void increment(std::atomic<std::int64_t>& counter) {
    // One writer per counter: a plain store is enough for the readers of the statistics.
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

std::int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool hasPiecesBesidesPawns(const Position& position, int side) {
    return (position.pieces(side) & ~position.pieces(side, PAWN) & ~position.pieces(side, KING)) !=
           0;
}

// What the side to move could take at most: the most valuable enemy piece but the king.
int largestVictim(const Position& position) {
    const int them = position.sideToMove() ^ 1;
    for (const int type : {QUEEN, ROOK, BISHOP, KNIGHT, PAWN}) {
        if (position.pieces(them, type) != 0) return ProMoveOrdering::SEE_VALUES[type];
    }
    return 0;
}

}  // namespace

ProSearch::ProSearch(ProSearchShared& shared, const Position& root,
                     const std::vector<Move>& rootMoves, int threadIndex, int lines)
    : shared_(shared),
      position_(root),
      threadIndex_(threadIndex),
      lines_(std::clamp(lines, 1, std::max(1, static_cast<int>(rootMoves.size())))),
      frames_(std::make_unique<std::array<Frame, PRO_MAX_PLY + 2>>()),
      pv_(std::make_unique<std::array<std::array<Move, PRO_MAX_PLY + 1>, PRO_MAX_PLY + 1>>()),
      ordering_(std::make_unique<ProMoveOrdering>()),
      pawnCache_(std::make_unique<ProEvaluation::PawnCache>()),
      nearTable_(std::make_unique<ProTranspositionTable>(
          ProTranspositionTable::Kilobytes{NEAR_TABLE_KILOBYTES})) {
    for (const Move move : rootMoves) rootMoves_.push_back({move, -INFINITE, 0, {move}, false});
    completedRootMoves_ = rootMoves_;
    path_ = shared.gameKeys;
    rootIndex_ = path_.size();
    path_.resize(rootIndex_ + PRO_MAX_PLY + 2);
    path_[rootIndex_] = position_.key();
}

void ProSearch::run(int firstDepth, int maxDepth, const std::function<void(int)>& listener,
                    const std::function<bool(int)>& continueAfter) {
    for (int iteration = firstDepth; iteration <= maxDepth; ++iteration) {
        const int depth =
            std::min(maxDepth, iteration + (threadIndex_ > 0 && iteration % 2 == 0 ? 1 : 0));
        if (!searchIteration(depth)) return;
        if (listener) listener(depth);
        if (continueAfter && !continueAfter(depth)) return;
    }
}

bool ProSearch::searchIteration(int depth) {
    bestMoveChanges_ /= 2;
    for (int pvIndex = 0; pvIndex < lines_; ++pvIndex) {
        const int previous = completedDepth_ > 0 ? completedRootMoves_[pvIndex].score : 0;
        aspiration(depth, previous, pvIndex);
        if (stopped_) return false;
    }
    // A later line may have scored above an earlier one: the lines go best first.
    std::stable_sort(rootMoves_.begin(), rootMoves_.begin() + lines_,
                     [](const ProRootMove& a, const ProRootMove& b) { return a.score > b.score; });
    for (int i = 0; i < static_cast<int>(rootMoves_.size()); ++i) rootMoves_[i].exact = i < lines_;
    completedDepth_ = depth;
    completedRootMoves_ = rootMoves_;
    return true;
}

// A window around the last iteration's score; a result outside it is searched again with
// the window widened on that side, until it fits.
int ProSearch::aspiration(int depth, int previous, int pvIndex) {
    if (depth < ASPIRATION_MIN_DEPTH || isMateScore(previous))
        return searchRoot(depth, -INFINITE, INFINITE, pvIndex);
    int delta = ASPIRATION_WINDOW;
    int alpha = std::max(previous - delta, -INFINITE);
    int beta = std::min(previous + delta, INFINITE);
    for (;;) {
        const int score = searchRoot(depth, alpha, beta, pvIndex);
        if (stopped_) return score;
        if (score <= alpha) {
            beta = (alpha + beta) / 2;
            alpha = std::max(score - delta, -INFINITE);
        } else if (score >= beta) {
            beta = std::min(score + delta, INFINITE);
        } else {
            return score;
        }
        delta += delta / 2;
        if (delta > ASPIRATION_MAX_DELTA) {
            alpha = -INFINITE;
            beta = INFINITE;
        }
    }
}

// The root moves from `pvIndex` on in the order of the last iteration: the first with a full
// window, the others with a null window first, searched again in full when they beat the best
// so far. The best goes to place `pvIndex`, the others after it by their scores.
int ProSearch::searchRoot(int depth, int alpha, int beta, int pvIndex) {
    stopped_ = false;
    rootDepth_ = depth;
    pvLength_[0] = 0;
    (*frames_)[0].staticEval = position_.inCheck() ? -INFINITE : evaluate();
    int best = -INFINITE;
    const int originalAlpha = alpha;
    const int count = static_cast<int>(rootMoves_.size());
    for (int i = pvIndex; i < count; ++i) {
        ProRootMove& root = rootMoves_[i];
        if (threadIndex_ == 0 && shared_.onRootMove) shared_.onRootMove(depth, root.move, i + 1);
        makeMove(root.move, 0, depth - 1);
        int score;
        if (i == pvIndex) {
            score = -search(-beta, -alpha, depth - 1, 1, false);
        } else {
            score = -search(-alpha - 1, -alpha, depth - 1, 1, true);
            if (score > alpha && score < beta && !stopped_) {
                score = -search(-beta, -alpha, depth - 1, 1, false);
            }
        }
        unmakeMove(0);
        if (stopped_) return best;
        root.depth = depth;
        if (i == pvIndex || score > alpha) {
            root.score = score;
            root.pv.assign(1, root.move);
            root.pv.insert(root.pv.end(), pv_->at(1).begin() + 1,
                           pv_->at(1).begin() + std::max(1, pvLength_[1]));
        } else {
            // Below the best: only an upper bound, which sorts it behind.
            root.score = std::min(score, alpha);
        }
        if (score > best) {
            best = score;
            if (i != pvIndex) {
                if (pvIndex == 0 && depth > 1) bestMoveChanges_ += 1;
                std::rotate(rootMoves_.begin() + pvIndex, rootMoves_.begin() + i,
                            rootMoves_.begin() + i + 1);
            }
            alpha = std::max(alpha, score);
        }
        if (alpha >= beta) break;
    }
    std::stable_sort(rootMoves_.begin() + pvIndex + 1, rootMoves_.end(),
                     [](const ProRootMove& a, const ProRootMove& b) { return a.score > b.score; });
    if (pvIndex == 0 && best > originalAlpha && best < beta) {
        shared_.table->store(path_[rootIndex_], best, depth, ProBound::EXACT, rootMoves_[0].move,
                             0);
    }
    return best;
}

void ProSearch::makeMove(Move move, int ply, int childDepth) {
    Frame& frame = (*frames_)[ply];
    frame.move = move;
    position_.makeMove(move, frame.undo);
    if (childDepth > 0) tableFor(childDepth).prefetch(position_.key());
    path_[rootIndex_ + ply + 1] = position_.key();
}

void ProSearch::unmakeMove(int ply) {
    Frame& frame = (*frames_)[ply];
    if (frame.move == NO_MOVE) {
        position_.unmakeNullMove(frame.undo);
    } else {
        position_.unmakeMove(frame.move, frame.undo);
    }
}

// A draw by the fifty-move rule, by repetition of a position of the search path or of the
// game, or because neither side has the material left to mate. The repetition rule does not
// look through a null move.
bool ProSearch::isDraw(int ply) const {
    const int halfMoves = position_.halfMoveClock();
    if (halfMoves >= FIFTY_MOVE_PLIES) return true;
    int reach = halfMoves;
    for (int p = ply - 1; p >= 0; --p) {
        if ((*frames_)[p].move == NO_MOVE) {
            reach = std::min(reach, ply - p - 1);
            break;
        }
    }
    const std::size_t here = rootIndex_ + ply;
    const std::uint64_t key = path_[here];
    for (int back = 4; back <= reach && static_cast<std::size_t>(back) <= here; back += 2) {
        if (path_[here - back] == key) return true;
    }
    return !position_.hasMatingMaterial();
}

// Every so many nodes: a stop by another thread, a stop request from outside, the node limit
// or the hard limit of the clock ends the search. Not before the search may be stopped at all.
bool ProSearch::checkStop() {
    if (stopped_) return true;
    const std::int64_t nodes = getNodes();
    if (nodes - nodesReported_ < NODES_BETWEEN_CLOCK_READS) return false;
    shared_.nodes.fetch_add(nodes - nodesReported_, std::memory_order_relaxed);
    nodesReported_ = nodes;
    if (!stoppable_) return false;
    if (!shared_.stop.load(std::memory_order_relaxed)) {
        const bool outside = shared_.isRunning && !shared_.isRunning();
        const std::int64_t deadline = shared_.hardDeadline.load(std::memory_order_relaxed);
        const bool late = deadline != 0 && nowNanos() >= deadline;
        const bool spent = shared_.nodeLimit > 0 &&
                           shared_.nodes.load(std::memory_order_relaxed) >= shared_.nodeLimit;
        if (!outside && !late && !spent) return false;
        shared_.stop.store(true, std::memory_order_relaxed);
    }
    stopped_ = true;
    return true;
}

void ProSearch::updatePv(int ply, Move move) {
    auto& line = (*pv_)[ply];
    line[ply] = move;
    const int childLength = std::max(pvLength_[ply + 1], ply + 1);
    for (int i = ply + 1; i < childLength; ++i) line[i] = (*pv_)[ply + 1][i];
    pvLength_[ply] = childLength;
}

// What the steps of one node share. It lives on search()'s stack and reaches the steps by
// reference; as they are inlined, its fields stay in registers as plain locals would.
struct ProSearch::Node {
    int alpha;
    int beta;
    int depth;
    const int ply;
    const bool cutNode;
    const bool pvNode;
    // The pieces that give check in the node's position.
    const Bitboard checkers;
    Frame& frame;
    // A move the singular search leaves out: this node then neither reads nor writes the
    // table, and prunes nothing before its moves.
    const Move excluded;

    // Found before the moves.
    std::uint64_t key = 0;
    int staticEval = 0;
    bool improving = false;
    Move previous = NO_MOVE;
    // The table's result, when it has one (a plain value: GCC takes an optional one here for
    // possibly uninitialised).
    bool hasEntry = false;
    ProTableEntry entry{};
    Move tableMove = NO_MOVE;
    int singularExtension = 0;

    // Kept by the move loop.
    int originalAlpha = 0;
    int best = -INFINITE;
    Move bestMove = NO_MOVE;
    // Moves tried (pruned ones included) and quiet moves searched.
    int legal = 0;
    int quiets = 0;
    int lateMoveLimit = 0;
    bool hasPieces = false;
    bool quietsPruned = false;

    bool inCheck() const { return checkers != 0; }
};

// The principal-variation search of one node, in steps: the check extension and the leaves,
// what ends a node at once, the evaluation and the table, the pruning of positions that are
// clearly good enough, the reduction of nodes without a table move, the singular extension,
// the moves in the picker's order, and last the result for the table.
int ProSearch::search(int alpha, int beta, int depth, int ply, bool cutNode) {
    pvLength_[ply] = ply;
    Frame& frame = (*frames_)[ply];
    Node node{.alpha = alpha,
              .beta = beta,
              .depth = depth,
              .ply = ply,
              .cutNode = cutNode,
              .pvNode = beta - alpha > 1,
              .checkers = position_.checkers(),
              .frame = frame,
              .excluded = frame.excluded};
    // Step 1. A check is answered one ply deeper, within reach of the root; at the leaves
    // quiescence takes over.
    if (node.inCheck() && ply < EXTENSION_REACH * rootDepth_) ++node.depth;
    if (node.depth <= 0) return quiescence(alpha, beta, ply, node.checkers);
    // Step 2. A stop, a draw or a mate nearer than any found here.
    if (const std::optional<int> score = endAtOnce(node)) return *score;
    // Step 3. The static evaluation and the table's result for the position.
    if (const std::optional<int> score = evaluateAndProbe(node)) return *score;
    // Step 4. A position good enough without searching its moves (not on the principal
    // variation, not in check, not while a move is left out).
    if (!node.pvNode && !node.inCheck() && node.excluded == NO_MOVE) {
        if (reverseFutilityPrunes(node)) return node.staticEval;
        if (const std::optional<int> score = nullMovePrunes(node)) return *score;
    }
    // Step 5. Internal iterative reduction.
    reduceWithoutTableMove(node);
    // Step 6. The singular extension of the table move.
    if (const std::optional<int> score = extendSingularMove(node)) return *score;
    // Step 7. The moves.
    if (!searchMoves(node)) return 0;
    // Step 8. Mate or stalemate, and the result into the table.
    return concludeNode(node);
}

// The node is counted, and ends at once when the search was stopped, the position is a draw
// by rule, the per-ply buffers end, or no mate found here could be nearer than one found
// already (the window shrinks to the mates still possible).
std::optional<int> ProSearch::endAtOnce(Node& node) {
    increment(nodes_);
    if (checkStop()) return 0;
    selectiveDepth_ = std::max(selectiveDepth_, node.ply);
    if (isDraw(node.ply)) return 0;
    if (node.ply >= PRO_MAX_PLY - 1) return evaluate();
    // No mate found here can be nearer than the next ply.
    node.alpha = std::max(node.alpha, -MATE_SCORE + node.ply);
    node.beta = std::min(node.beta, MATE_SCORE - node.ply - 1);
    if (node.alpha >= node.beta) return node.alpha;
    return std::nullopt;
}

// A table result searched at least as deep, whose bound settles the window, is the node's
// result, except on the principal variation, whose line must come from a search. Whether the
// evaluation rose since this side last moved ("improving") steers the pruning below.
std::optional<int> ProSearch::evaluateAndProbe(Node& node) {
    node.key = path_[rootIndex_ + node.ply];
    // Evaluated before the table is read, so that its memory, asked for when the move was
    // made, arrives while the evaluation runs.
    node.staticEval = node.inCheck() ? -INFINITE : evaluate();
    std::optional<ProTableEntry> entry;
    if (node.excluded == NO_MOVE) {
        entry = tableFor(node.depth).probe(node.key, node.ply);
        // One ply above the near table: the last iteration left this node's result there.
        if (!entry && node.depth == NEAR_DEPTH + 1) entry = nearTable_->probe(node.key, node.ply);
    }
    if (entry) {
        node.hasEntry = true;
        node.entry = *entry;
        node.tableMove = entry->move;
        if (!node.pvNode && entry->depth >= node.depth &&
            (entry->bound == ProBound::EXACT ||
             (entry->bound == ProBound::LOWER && entry->score >= node.beta) ||
             (entry->bound == ProBound::UPPER && entry->score <= node.alpha))) {
            return entry->score;
        }
    }
    node.frame.staticEval = node.staticEval;
    node.improving =
        !node.inCheck() && node.ply >= 2 && node.staticEval > (*frames_)[node.ply - 2].staticEval;
    node.previous = node.ply > 0 ? (*frames_)[node.ply - 1].move : NO_MOVE;
    return std::nullopt;
}

// Reverse futility: near the leaves, an evaluation above beta by a margin per ply left (one
// ply less when improving) is not going to fall below it in the few moves left.
bool ProSearch::reverseFutilityPrunes(const Node& node) const {
    return node.depth <= REVERSE_FUTILITY_DEPTH && !isMateScore(node.beta) &&
           node.staticEval - REVERSE_FUTILITY_MARGIN * (node.depth - (node.improving ? 1 : 0)) >=
               node.beta;
}

// Null move: the side to move passes, and a reduced search still fails high, so a real move
// would too. Not after a pass, nor below beta. Passing is never better than the best move,
// except in positions where every move spoils something, which are met mostly with pawns
// alone. The reduction grows with the depth and with the evaluation's lead over beta.
std::optional<int> ProSearch::nullMovePrunes(Node& node) {
    if (node.depth < NULL_MOVE_MIN_DEPTH || node.previous == NO_MOVE ||
        node.staticEval < node.beta || !hasPiecesBesidesPawns(position_, position_.sideToMove())) {
        return std::nullopt;
    }
    const int reduction =
        NULL_MOVE_REDUCTION + node.depth / NULL_MOVE_DEPTH_PER_PLY +
        std::min(NULL_MOVE_MAX_LEAD_PLIES, (node.staticEval - node.beta) / NULL_MOVE_LEAD_PER_PLY);
    node.frame.move = NO_MOVE;
    position_.makeNullMove(node.frame.undo);
    path_[rootIndex_ + node.ply + 1] = position_.key();
    const int score =
        -search(-node.beta, -node.beta + 1, node.depth - reduction, node.ply + 1, !node.cutNode);
    position_.unmakeNullMove(node.frame.undo);
    if (stopped_) return 0;
    // A mate found after a pass is no proof: the bound is all it says.
    if (score >= node.beta) return isMateScore(score) ? node.beta : score;
    return std::nullopt;
}

// Without a move from the table this node was never searched: a shallower search finds one
// for the next iteration more cheaply than a full one here.
void ProSearch::reduceWithoutTableMove(Node& node) const {
    if (node.depth >= IIR_MIN_DEPTH && node.tableMove == NO_MOVE && (node.pvNode || node.cutNode) &&
        node.excluded == NO_MOVE) {
        --node.depth;
    }
}

// A table move much better than every other is searched one ply deeper: the others are
// searched, at half the depth, against a bound a little below the table's score. When even
// that bound lies above beta, several moves beat beta, and so does this node.
std::optional<int> ProSearch::extendSingularMove(Node& node) {
    const ProTableEntry& entry = node.entry;
    if (node.depth < SINGULAR_MIN_DEPTH || !node.hasEntry || node.tableMove == NO_MOVE ||
        node.excluded != NO_MOVE || entry.depth < node.depth - SINGULAR_TABLE_DEPTH_SLACK ||
        entry.bound == ProBound::UPPER || isMateScore(entry.score) ||
        node.ply >= EXTENSION_REACH * rootDepth_ || !position_.isLegal(node.tableMove)) {
        return std::nullopt;
    }
    const int singularBeta = entry.score - SINGULAR_MARGIN_PER_PLY * node.depth;
    node.frame.excluded = node.tableMove;
    const int score =
        search(singularBeta - 1, singularBeta, (node.depth - 1) / 2, node.ply, node.cutNode);
    node.frame.excluded = NO_MOVE;
    if (stopped_) return 0;
    if (score < singularBeta) {
        node.singularExtension = 1;
    } else if (singularBeta >= node.beta) {
        return singularBeta;
    }
    pvLength_[node.ply] = node.ply;
    return std::nullopt;
}

// The moves in the picker's order: quiet ones pruned once they are late or futile, losing
// captures pruned by their exchange, each searched by searchMove(); a cut-off ends the loop.
// False when the search was stopped.
bool ProSearch::searchMoves(Node& node) {
    ProMovePicker picker(position_, *ordering_, node.tableMove, node.ply, node.previous,
                         node.checkers);
    node.originalAlpha = node.alpha;
    // A node whose evaluation fell since this side last moved tries half as many.
    node.lateMoveLimit = (LATE_MOVE_BASE + node.depth * node.depth) / (node.improving ? 1 : 2);
    node.hasPieces = hasPiecesBesidesPawns(position_, position_.sideToMove());
    for (;;) {
        leaveOutQuietsOncePruned(node, picker);
        const Move move = picker.next();
        // Moves the picker left out on our behalf were tried and pruned, as far as the
        // counts below go.
        node.legal += picker.takeLeftOut();
        if (move == NO_MOVE) break;
        if (move == node.excluded) continue;
        ++node.legal;
        const bool quiet = !position_.isNoisy(move);
        assert(!quiet || !node.quietsPruned || position_.givesCheck(move));
        if (prunesLosingCapture(node, picker, move)) continue;
        const int score = searchMove(node, picker, move, quiet);
        if (stopped_) return false;
        if (raiseBest(node, move, score, quiet)) break;
        if (quiet && node.quiets < static_cast<int>(node.frame.quietsTried.size())) {
            node.frame.quietsTried[node.quiets++] = move;
        }
    }
    return true;
}

// Late-move pruning (enough quiet moves tried near the leaves) and futility pruning (quiet
// moves cannot lift a bad position up to alpha) leave out quiet moves unless they give check.
// Neither rule lets go again once it holds (best, alpha and the count of quiet moves only
// grow), so from then on the picker leaves such moves out itself, most of them before they
// are even sorted. Not while every move so far loses to a mate, nor with pawns alone.
void ProSearch::leaveOutQuietsOncePruned(Node& node, ProMovePicker& picker) {
    if (node.quietsPruned || node.best <= -MATE_BOUND || !node.hasPieces) return;
    const bool late =
        !node.pvNode && node.depth <= LATE_MOVE_PRUNING_DEPTH && node.quiets >= node.lateMoveLimit;
    const bool futile =
        !node.inCheck() && node.depth <= FUTILITY_DEPTH &&
        node.staticEval + FUTILITY_BASE + FUTILITY_MARGIN * node.depth <= node.alpha;
    if (!late && !futile) return;
    node.quietsPruned = true;
    picker.leaveOutQuietsWithoutCheck(node.excluded);
}

// Near the leaves, a capture that loses more than a margin per ply left is not searched.
bool ProSearch::prunesLosingCapture(const Node& node, const ProMovePicker& picker,
                                    Move move) const {
    return node.best > -MATE_BOUND && node.hasPieces && picker.isBadCapture() &&
           node.depth <= SEE_PRUNING_DEPTH &&
           ProMoveOrdering::staticExchange(position_, move) < -SEE_PRUNING_MARGIN * node.depth;
}

// One move, made and unmade: the first with the full window; the others with a null window,
// late quiet moves and losing captures reduced, searched again unreduced when they beat alpha
// and with the full window when they land inside it. The table move gets its extension.
int ProSearch::searchMove(Node& node, const ProMovePicker& picker, Move move, bool quiet) {
    const bool reducible =
        node.legal > 1 && node.depth >= REDUCTION_MIN_DEPTH && (quiet || picker.isBadCapture());
    const bool checking = reducible && position_.givesCheck(move);
    const int extension = move == node.tableMove ? node.singularExtension : 0;
    const int newDepth = node.depth - 1 + extension;
    const int ply = node.ply;
    makeMove(move, ply, newDepth);
    int score;
    if (node.legal == 1) {
        score = -search(-node.beta, -node.alpha, newDepth, ply + 1, false);
    } else {
        const int reduction =
            reducible ? lateMoveReduction(node, move, quiet, checking, newDepth) : 0;
        score = -search(-node.alpha - 1, -node.alpha, newDepth - reduction, ply + 1, true);
        if (score > node.alpha && reduction > 0 && !stopped_) {
            score = -search(-node.alpha - 1, -node.alpha, newDepth, ply + 1, !node.cutNode);
        }
        if (score > node.alpha && score < node.beta && !stopped_) {
            score = -search(-node.beta, -node.alpha, newDepth, ply + 1, false);
        }
    }
    unmakeMove(ply);
    return score;
}

// The late-move reduction from the table, less on the principal variation, for a check, a
// killer or a quiet move of good history; more at an expected cut-node and when not
// improving. Called with the move made. At least the move's full depth less one ply is left.
int ProSearch::lateMoveReduction(const Node& node, Move move, bool quiet, bool checking,
                                 int newDepth) const {
    int reduction = REDUCTIONS[std::min(node.depth, REDUCTION_TABLE_SIZE - 1)]
                              [std::min(node.legal, REDUCTION_TABLE_SIZE - 1)];
    if (node.pvNode) --reduction;
    if (node.cutNode) ++reduction;
    if (!node.improving) ++reduction;
    if (checking) --reduction;
    if (quiet) {
        if (ordering_->isKiller(move, node.ply)) --reduction;
        // The move is made: its side is the one not to move.
        reduction -= ordering_->history(position_.sideToMove() ^ 1, move) / HISTORY_PER_PLY;
    }
    return std::clamp(reduction, 0, newDepth - 1);
}

// A better score raises the best and perhaps alpha, with the line that led to it; at beta the
// node is cut off and a quiet move that did it is remembered by the move ordering. True on a
// cut-off.
bool ProSearch::raiseBest(Node& node, Move move, int score, bool quiet) {
    if (score <= node.best) return false;
    node.best = score;
    if (score <= node.alpha) return false;
    node.bestMove = move;
    node.alpha = score;
    if (node.pvNode) updatePv(node.ply, move);
    if (node.alpha < node.beta) return false;
    increment(cutOffs_);
    if (quiet) {
        ordering_->rewardQuiet(position_, move, node.previous, node.ply, node.depth,
                               node.frame.quietsTried.data(), node.quiets);
    }
    return true;
}

// No move at all: mate or stalemate (or, in a singular search, nothing besides the move left
// out). Every move pruned: the position stays below alpha. Otherwise the result goes into the
// table with the bound the window gives it.
int ProSearch::concludeNode(Node& node) {
    if (node.legal == 0) {
        if (node.excluded != NO_MOVE) return node.alpha;
        return node.inCheck() ? -MATE_SCORE + node.ply : 0;
    }
    if (node.best == -INFINITE) return node.alpha;
    if (node.excluded == NO_MOVE) {
        const ProBound bound = node.best >= node.beta           ? ProBound::LOWER
                               : node.best > node.originalAlpha ? ProBound::EXACT
                                                                : ProBound::UPPER;
        tableFor(node.depth).store(node.key, node.best, node.depth, bound, node.bestMove, node.ply);
    }
    return node.best;
}

// Captures and promotions only (all moves when in check), until the position is quiet: the
// side to move may stand pat on its evaluation. Captures that cannot reach alpha even with a
// margin, or that lose material by the static exchange, are left out. The table is neither
// read nor written here: these nodes are most of the search's, a probe would wait on memory
// for each, and what it would save them is little (measured: more nodes a second, fewer
// nodes to the same depth).
int ProSearch::quiescence(int alpha, int beta, int ply, Bitboard checkers) {
    pvLength_[ply] = ply;
    increment(nodes_);
    if (checkStop()) return 0;
    selectiveDepth_ = std::max(selectiveDepth_, ply);
    if (ply >= PRO_MAX_PLY - 1) return evaluate();
    if (position_.halfMoveClock() >= FIFTY_MOVE_PLIES) return 0;
    const bool pvNode = beta - alpha > 1;
    const bool inCheck = checkers != 0;
    const int standPat = inCheck ? 0 : evaluate();
    int best = -INFINITE;
    if (!inCheck) {
        if (standPat >= beta) return standPat;
        alpha = std::max(alpha, standPat);
        best = standPat;
        // Not even the most valuable capture could lift the score to alpha: below, every move
        // but a promotion would be left out.
        const int us = position_.sideToMove();
        if (!(position_.pieces(us, PAWN) & rankMask(us == WHITE ? 6 : 1)) &&
            standPat + largestVictim(position_) + DELTA_MARGIN <= alpha) {
            return best;
        }
    }
    (*frames_)[ply].staticEval = inCheck ? -INFINITE : standPat;
    ProMovePicker picker(position_, *ordering_, NO_MOVE, ply, NO_MOVE, checkers, true);
    if (!inCheck) picker.leaveOutCapturesOfAtMost(alpha - standPat - DELTA_MARGIN);
    int legal = 0;
    for (Move move = picker.next(); move != NO_MOVE; move = picker.next()) {
        ++legal;
        if (!inCheck && moveKind(move) != PROMOTION) {
            const int victim = ProMoveOrdering::SEE_VALUES[position_.capturedType(move)];
            if (standPat + victim + DELTA_MARGIN <= alpha) continue;
        }
        makeMove(move, ply, 0);
        const int score = -quiescence(-beta, -alpha, ply + 1, position_.checkers());
        unmakeMove(ply);
        if (stopped_) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                if (pvNode) updatePv(ply, move);
                if (alpha >= beta) {
                    increment(cutOffs_);
                    break;
                }
            }
        }
    }
    if (inCheck && legal == 0) return -MATE_SCORE + ply;
    return best;
}

int ProSearch::evaluate() {
    increment(evaluations_);
    return ProEvaluation::evaluate(position_, *pawnCache_);
}

}  // namespace kestrion
