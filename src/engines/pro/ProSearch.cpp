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
constexpr int ASPIRATION_WINDOW = 20;
constexpr int NODES_BETWEEN_CLOCK_READS = 1024;
// Margins of the pruning near the leaves, per ply of depth left.
constexpr int REVERSE_FUTILITY_MARGIN = 85;
constexpr int FUTILITY_BASE = 90;
constexpr int FUTILITY_MARGIN = 100;
// What a capture may still win beyond its victim before quiescence gives it up.
constexpr int DELTA_MARGIN = 200;

// Reductions of late moves by depth and move number: they grow with the logarithm of both,
// since a late move that was ordered behind the good ones rarely becomes best.
const std::array<std::array<int, 64>, 64> REDUCTIONS = [] {
    std::array<std::array<int, 64>, 64> r{};
    for (int depth = 1; depth < 64; ++depth) {
        for (int number = 1; number < 64; ++number) {
            r[depth][number] = static_cast<int>(0.75 + std::log(depth) * std::log(number) / 2.25);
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
    if (depth < 4 || isMateScore(previous)) return searchRoot(depth, -INFINITE, INFINITE, pvIndex);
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
        if (delta > 1000) {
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
    if (halfMoves >= 100) return true;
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

// The principal-variation search of one node: draws, the table, pruning of positions that are
// clearly good enough (reverse futility, null move), then the moves in the picker's order,
// late ones pruned or reduced, all but the first with a null window first.
int ProSearch::search(int alpha, int beta, int depth, int ply, bool cutNode) {
    const bool pvNode = beta - alpha > 1;
    pvLength_[ply] = ply;
    const Bitboard checkers = position_.checkers();
    const bool inCheck = checkers != 0;
    // A check is answered one ply deeper, within twice the iteration's depth.
    if (inCheck && ply < 2 * rootDepth_) ++depth;
    if (depth <= 0) return quiescence(alpha, beta, ply, checkers);
    increment(nodes_);
    if (checkStop()) return 0;
    selectiveDepth_ = std::max(selectiveDepth_, ply);
    if (isDraw(ply)) return 0;
    if (ply >= PRO_MAX_PLY - 1) return evaluate();
    // No mate found here can be nearer than the next ply.
    alpha = std::max(alpha, -MATE_SCORE + ply);
    beta = std::min(beta, MATE_SCORE - ply - 1);
    if (alpha >= beta) return alpha;

    Frame& frame = (*frames_)[ply];
    const Move excluded = frame.excluded;
    const std::uint64_t key = path_[rootIndex_ + ply];
    // Evaluated before the table is read, so that its memory, asked for when the move was
    // made, arrives while the evaluation runs.
    const int staticEval = inCheck ? -INFINITE : evaluate();
    Move tableMove = NO_MOVE;
    std::optional<ProTableEntry> entry;
    if (excluded == NO_MOVE) {
        entry = tableFor(depth).probe(key, ply);
        // One ply above the near table: the last iteration left this node's result there.
        if (!entry && depth == NEAR_DEPTH + 1) entry = nearTable_->probe(key, ply);
    }
    if (entry) {
        tableMove = entry->move;
        if (!pvNode && entry->depth >= depth &&
            (entry->bound == ProBound::EXACT ||
             (entry->bound == ProBound::LOWER && entry->score >= beta) ||
             (entry->bound == ProBound::UPPER && entry->score <= alpha))) {
            return entry->score;
        }
    }
    frame.staticEval = staticEval;
    const bool improving = !inCheck && ply >= 2 && staticEval > (*frames_)[ply - 2].staticEval;
    const Move previous = ply > 0 ? (*frames_)[ply - 1].move : NO_MOVE;

    if (!pvNode && !inCheck && excluded == NO_MOVE) {
        if (depth <= 6 && !isMateScore(beta) &&
            staticEval - REVERSE_FUTILITY_MARGIN * (depth - (improving ? 1 : 0)) >= beta) {
            return staticEval;
        }
        // Passing is never better than the best move, except in positions where every move
        // spoils something, which are met mostly with pawns alone.
        if (depth >= 3 && previous != NO_MOVE && staticEval >= beta &&
            hasPiecesBesidesPawns(position_, position_.sideToMove())) {
            const int reduction = 3 + depth / 4 + std::min(3, (staticEval - beta) / 200);
            frame.move = NO_MOVE;
            position_.makeNullMove(frame.undo);
            path_[rootIndex_ + ply + 1] = position_.key();
            const int score = -search(-beta, -beta + 1, depth - reduction, ply + 1, !cutNode);
            position_.unmakeNullMove(frame.undo);
            if (stopped_) return 0;
            if (score >= beta) return isMateScore(score) ? beta : score;
        }
    }
    // Without a move from the table this node was never searched: a shallower search finds
    // one for the next iteration more cheaply than a full one here.
    if (depth >= 4 && tableMove == NO_MOVE && (pvNode || cutNode) && excluded == NO_MOVE) --depth;

    // A table move much better than every other is searched one ply deeper.
    int singularExtension = 0;
    if (depth >= 8 && entry && tableMove != NO_MOVE && excluded == NO_MOVE &&
        entry->depth >= depth - 3 && entry->bound != ProBound::UPPER &&
        !isMateScore(entry->score) && ply < 2 * rootDepth_ && position_.isLegal(tableMove)) {
        const int singularBeta = entry->score - 2 * depth;
        frame.excluded = tableMove;
        const int score = search(singularBeta - 1, singularBeta, (depth - 1) / 2, ply, cutNode);
        frame.excluded = NO_MOVE;
        if (stopped_) return 0;
        if (score < singularBeta) {
            singularExtension = 1;
        } else if (singularBeta >= beta) {
            // Several moves beat beta: so does this node.
            return singularBeta;
        }
        pvLength_[ply] = ply;
    }

    ProMovePicker picker(position_, *ordering_, tableMove, ply, previous, checkers);
    const int originalAlpha = alpha;
    int best = -INFINITE;
    Move bestMove = NO_MOVE;
    int legal = 0;
    int quiets = 0;
    const int lateMoveLimit = (3 + depth * depth) / (improving ? 1 : 2);
    const bool hasPieces = hasPiecesBesidesPawns(position_, position_.sideToMove());
    bool quietsPruned = false;
    for (;;) {
        // Late quiet moves near the leaves, and quiet moves that cannot lift a bad position up
        // to alpha, are pruned unless they give check. Neither rule lets go again once it
        // holds (best, alpha and the count of quiet moves only grow), so from then on the
        // picker leaves such moves out itself, most of them before they are even sorted.
        if (!quietsPruned && best > -MATE_BOUND && hasPieces) {
            const bool late = !pvNode && depth <= 8 && quiets >= lateMoveLimit;
            const bool futile = !inCheck && depth <= 8 &&
                                staticEval + FUTILITY_BASE + FUTILITY_MARGIN * depth <= alpha;
            if (late || futile) {
                quietsPruned = true;
                picker.leaveOutQuietsWithoutCheck(excluded);
            }
        }
        const Move move = picker.next();
        // Moves the picker left out on our behalf were tried and pruned, as far as the
        // counts below go.
        legal += picker.takeLeftOut();
        if (move == NO_MOVE) break;
        if (move == excluded) continue;
        ++legal;
        const bool quiet = !position_.isNoisy(move);
        const bool prunable = best > -MATE_BOUND && hasPieces;
        const bool reducible = legal > 1 && depth >= 3 && (quiet || picker.isBadCapture());
        // Worked out only when a rule below asks, which most moves never reach.
        int checks = -1;
        auto givesCheck = [&] {
            if (checks < 0) checks = position_.givesCheck(move) ? 1 : 0;
            return checks == 1;
        };
        assert(!quiet || !quietsPruned || givesCheck());
        if (prunable && picker.isBadCapture() && depth <= 6 &&
            ProMoveOrdering::staticExchange(position_, move) < -100 * depth) {
            continue;
        }
        const bool checking = reducible && givesCheck();
        const int extension = move == tableMove ? singularExtension : 0;
        const int newDepth = depth - 1 + extension;
        makeMove(move, ply, newDepth);
        int score;
        if (legal == 1) {
            score = -search(-beta, -alpha, newDepth, ply + 1, false);
        } else {
            int reduction = 0;
            if (reducible) {
                reduction = REDUCTIONS[std::min(depth, 63)][std::min(legal, 63)];
                if (pvNode) --reduction;
                if (cutNode) ++reduction;
                if (!improving) ++reduction;
                if (checking) --reduction;
                if (quiet) {
                    if (ordering_->isKiller(move, ply)) --reduction;
                    reduction -= ordering_->history(position_.sideToMove() ^ 1, move) / 6000;
                }
                reduction = std::clamp(reduction, 0, newDepth - 1);
            }
            score = -search(-alpha - 1, -alpha, newDepth - reduction, ply + 1, true);
            if (score > alpha && reduction > 0 && !stopped_) {
                score = -search(-alpha - 1, -alpha, newDepth, ply + 1, !cutNode);
            }
            if (score > alpha && score < beta && !stopped_) {
                score = -search(-beta, -alpha, newDepth, ply + 1, false);
            }
        }
        unmakeMove(ply);
        if (stopped_) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                bestMove = move;
                alpha = score;
                if (pvNode) updatePv(ply, move);
                if (alpha >= beta) {
                    increment(cutOffs_);
                    if (quiet) {
                        ordering_->rewardQuiet(position_, move, previous, ply, depth,
                                               frame.quietsTried.data(), quiets);
                    }
                    break;
                }
            }
        }
        if (quiet && quiets < static_cast<int>(frame.quietsTried.size())) {
            frame.quietsTried[quiets++] = move;
        }
    }
    if (legal == 0) {
        if (excluded != NO_MOVE) return alpha;
        return inCheck ? -MATE_SCORE + ply : 0;
    }
    // Every move was pruned: the position stays below alpha.
    if (best == -INFINITE) return alpha;
    if (excluded == NO_MOVE) {
        const ProBound bound = best >= beta           ? ProBound::LOWER
                               : best > originalAlpha ? ProBound::EXACT
                                                      : ProBound::UPPER;
        tableFor(depth).store(key, best, depth, bound, bestMove, ply);
    }
    return best;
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
    if (position_.halfMoveClock() >= 100) return 0;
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
