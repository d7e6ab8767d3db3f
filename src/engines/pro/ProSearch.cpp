#include "engines/pro/ProSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <optional>

#include "engines/kestrion/board/KestrionLegalityFilter.h"
#include "engines/pro/ProEvaluation.h"
#include "engines/pro/ProHash.h"

namespace kestrion {

namespace {

constexpr int INFINITE = MATE_SCORE + 1;
constexpr int ASPIRATION_WINDOW = 25;
constexpr int NODES_BETWEEN_CLOCK_READS = 1024;
// Margins of the pruning near the leaves, per ply of depth left.
constexpr int REVERSE_FUTILITY_MARGIN = 110;
constexpr int FUTILITY_MARGIN = 160;
// What a capture may still win beyond its victim before quiescence gives it up.
constexpr int DELTA_MARGIN = 200;

// Reductions of late quiet moves by depth and move number: they grow with the logarithm of
// both, since a late move that was ordered behind the good ones rarely becomes best.
const std::array<std::array<int, 64>, 64>& reductions() {
    static const auto table = [] {
        std::array<std::array<int, 64>, 64> r{};
        for (int depth = 1; depth < 64; ++depth) {
            for (int number = 1; number < 64; ++number) {
                r[depth][number] =
                    static_cast<int>(0.75 + std::log(depth) * std::log(number) / 2.25);
            }
        }
        return r;
    }();
    return table;
}

void increment(std::atomic<std::int64_t>& counter) {
    // One writer per counter: a plain store is enough for the readers of the statistics.
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

}  // namespace

ProSearch::ProSearch(ProSearchShared& shared, const KestrionBoardArray& root, int colour,
                     std::vector<KestrionMove> rootMoves, int threadIndex)
    : shared_(shared),
      board_(root),
      colour_(colour),
      threadIndex_(threadIndex),
      plies_(std::make_unique<std::array<Ply, PRO_MAX_PLY>>()) {
    for (KestrionMove& move : rootMoves) rootMoves_.push_back({move, 0, 0});
    completedRootMoves_ = rootMoves_;
    path_ = shared.gameKeys;
    rootIndex_ = path_.size();
    pieceKeys_[0] = ProHash::computePieceKey(board_);
    path_.resize(rootIndex_ + PRO_MAX_PLY + 1);
    path_[rootIndex_] = ProHash::fullKey(pieceKeys_[0], board_, colour_);
    halfMoves_[0] = shared.rootHalfMoveClock;
    ordering_.clear();
}

void ProSearch::run(int firstDepth, int maxDepth, const IterationListener& listener,
                    const std::function<bool(const ProSearch&, int)>& continueAfter) {
    int previous = completedDepth_ > 0 ? completedRootMoves_.front().score : 0;
    for (int iteration = firstDepth; iteration <= maxDepth; ++iteration) {
        const int depth =
            std::min(maxDepth, iteration + (threadIndex_ > 0 && iteration % 2 == 0 ? 1 : 0));
        const int score = aspiration(depth, previous);
        if (stopped_) return;
        previous = score;
        completedDepth_ = depth;
        completedRootMoves_ = rootMoves_;
        if (listener) listener(*this, depth);
        if (continueAfter && !continueAfter(*this, depth)) return;
    }
}

int ProSearch::searchIteration(int depth) {
    const int score = searchRoot(depth, -INFINITE, INFINITE);
    if (!stopped_) {
        completedDepth_ = depth;
        completedRootMoves_ = rootMoves_;
    }
    return score;
}

// A window around the last iteration's score; a result outside it is searched again with
// the window widened on that side, until it fits.
int ProSearch::aspiration(int depth, int previous) {
    if (depth < 4 || isMateScore(previous)) return searchRoot(depth, -INFINITE, INFINITE);
    int delta = ASPIRATION_WINDOW;
    int alpha = std::max(previous - delta, -INFINITE);
    int beta = std::min(previous + delta, INFINITE);
    for (;;) {
        const int score = searchRoot(depth, alpha, beta);
        if (stopped_) return score;
        if (score <= alpha) {
            alpha = std::max(score - delta, -INFINITE);
        } else if (score >= beta) {
            beta = std::min(score + delta, INFINITE);
        } else {
            return score;
        }
        delta *= 2;
        if (delta > 1000) {
            alpha = -INFINITE;
            beta = INFINITE;
        }
    }
}

// The root moves in the order of the last iteration, the first with a full window and the
// others with a null window, searched again in full when they beat the best so far.
int ProSearch::searchRoot(int depth, int alpha, int beta) {
    stopped_ = false;
    rootDepth_ = depth;
    int best = -INFINITE;
    int bestIndex = 0;
    for (std::size_t i = 0; i < rootMoves_.size(); ++i) {
        ProRootMove& root = rootMoves_[i];
        makeMove(root.move, 0);
        int score;
        if (i == 0) {
            score = -search(-beta, -alpha, depth - 1, 1, true);
        } else {
            score = -search(-alpha - 1, -alpha, depth - 1, 1, true);
            if (score > alpha && score < beta && !stopped_) {
                score = -search(-beta, -alpha, depth - 1, 1, true);
            }
        }
        unmakeMove(root.move);
        if (stopped_) return best;
        root.score = score;
        root.depth = depth;
        if (score > best) {
            best = score;
            bestIndex = static_cast<int>(i);
            alpha = std::max(alpha, score);
        }
        if (alpha >= beta) break;
    }
    sortRootMoves(bestIndex);
    if (best > -INFINITE) {
        shared_.table->store(path_[rootIndex_], best, depth, ProBound::EXACT,
                             ProMoveOrdering::packMove(rootMoves_[0].move), 0);
    }
    return best;
}

// The best move first, then the others by their scores (bounds, for moves that did not beat
// the best); equal scores keep their order.
void ProSearch::sortRootMoves(int bestIndex) {
    std::rotate(rootMoves_.begin(), rootMoves_.begin() + bestIndex,
                rootMoves_.begin() + bestIndex + 1);
    std::stable_sort(rootMoves_.begin() + 1, rootMoves_.end(),
                     [](const ProRootMove& a, const ProRootMove& b) { return a.score > b.score; });
}

void ProSearch::makeMove(KestrionMove& move, int ply) {
    const bool resets = move.piece == PIECE_PAWN || ProMoveOrdering::isCapture(board_, move);
    KestrionBoard::makeMove(board_, move, colour_);
    colour_ = KestrionBoard::invertColor(colour_);
    pieceKeys_[ply + 1] = ProHash::updatePieceKey(pieceKeys_[ply], board_, move);
    assert(pieceKeys_[ply + 1] == ProHash::computePieceKey(board_));
    path_[rootIndex_ + ply + 1] = ProHash::fullKey(pieceKeys_[ply + 1], board_, colour_);
    halfMoves_[ply + 1] = resets ? 0 : halfMoves_[ply] + 1;
}

void ProSearch::unmakeMove(const KestrionMove& move) {
    KestrionBoard::unmakeMove(board_, move);
    colour_ = KestrionBoard::invertColor(colour_);
}

// Hands the move to the opponent without a move on the board. The repetition rule does not
// look through it: the half-move count starts again.
void ProSearch::makeNullMove(int ply) {
    board_[KestrionBoard::IDX_ENPASSANT_FIELD] = -1;
    colour_ = KestrionBoard::invertColor(colour_);
    pieceKeys_[ply + 1] = pieceKeys_[ply];
    path_[rootIndex_ + ply + 1] = ProHash::fullKey(pieceKeys_[ply + 1], board_, colour_);
    halfMoves_[ply + 1] = 0;
}

void ProSearch::unmakeNullMove(std::int64_t enPassant) {
    board_[KestrionBoard::IDX_ENPASSANT_FIELD] = enPassant;
    colour_ = KestrionBoard::invertColor(colour_);
}

// A draw by the fifty-move rule, by repetition of a position of the search path or of the
// game, or because neither side has the material left to mate.
bool ProSearch::isDraw(int ply) const {
    const int halfMoves = halfMoves_[ply];
    if (halfMoves >= 100) return true;
    const std::size_t here = rootIndex_ + ply;
    const std::uint64_t key = path_[here];
    for (int back = 4; back <= halfMoves && static_cast<std::size_t>(back) <= here; back += 2) {
        if (path_[here - back] == key) return true;
    }
    const auto all = static_cast<std::uint64_t>(board_[KestrionBoard::IDX_WHITE_PIECES] |
                                                board_[KestrionBoard::IDX_BLACK_PIECES]);
    const int pieces = std::popcount(all);
    if (pieces == 2) return true;
    // King and one knight or bishop against the lone king.
    return pieces == 3 &&
           board_[KestrionBoard::IDX_WHITE_MATERIAL] + board_[KestrionBoard::IDX_BLACK_MATERIAL] ==
               KestrionBoard::MATERIAL_KNIGHT;
}

bool ProSearch::hasPiecesBesidesPawns(int colour) const {
    auto pieces =
        static_cast<std::uint64_t>(board_[colour == OWNER_WHITE ? KestrionBoard::IDX_WHITE_PIECES
                                                                : KestrionBoard::IDX_BLACK_PIECES]);
    for (; pieces != 0; pieces &= pieces - 1) {
        const std::int64_t code = board_[KestrionBoard::BOARD64[std::countr_zero(pieces)]];
        if (!(code & (PIECE_PAWN | PIECE_KING))) return true;
    }
    return false;
}

// Every so many nodes: a stop by another thread, a stop request from outside or the hard
// limit of the clock ends the search. Not before the search may be stopped at all.
bool ProSearch::checkStop() {
    if (stopped_) return true;
    if (!stoppable_) return false;
    if (getNodes() % NODES_BETWEEN_CLOCK_READS != 0) return false;
    if (!shared_.stop.load(std::memory_order_relaxed)) {
        const bool outside = shared_.isRunning && !shared_.isRunning();
        const bool late = shared_.timed && std::chrono::steady_clock::now() >= shared_.hardDeadline;
        if (!outside && !late) return false;
        shared_.stop.store(true, std::memory_order_relaxed);
    }
    stopped_ = true;
    return true;
}

// The principal-variation search of one node: draws, the table, pruning of positions that are
// clearly good enough (reverse futility, null move), then the moves in order, late quiet ones
// reduced, all but the first with a null window first.
int ProSearch::search(int alpha, int beta, int depth, int ply, bool nullAllowed) {
    const bool inCheck = KestrionBoard::isInCheck(board_, colour_);
    // A check is answered one ply deeper, within twice the iteration's depth.
    if (inCheck && ply < 2 * rootDepth_) ++depth;
    if (depth <= 0) return quiescence(alpha, beta, ply);
    increment(nodes_);
    if (checkStop()) return 0;
    if (isDraw(ply)) return 0;
    if (ply >= PRO_MAX_PLY - 1) return evaluate();
    const bool pvNode = beta - alpha > 1;
    // No mate found here can be nearer than the next ply.
    alpha = std::max(alpha, -MATE_SCORE + ply);
    beta = std::min(beta, MATE_SCORE - ply - 1);
    if (alpha >= beta) return alpha;

    const std::uint64_t key = path_[rootIndex_ + ply];
    std::uint16_t tableMove = 0;
    if (const std::optional<ProTableEntry> entry = shared_.table->probe(key, ply)) {
        tableMove = entry->move;
        if (!pvNode && entry->depth >= depth &&
            (entry->bound == ProBound::EXACT ||
             (entry->bound == ProBound::LOWER && entry->score >= beta) ||
             (entry->bound == ProBound::UPPER && entry->score <= alpha))) {
            return entry->score;
        }
    }
    const int staticEval = inCheck ? -INFINITE : evaluate();
    if (!pvNode && !inCheck) {
        if (depth <= 3 && !isMateScore(beta) &&
            staticEval - REVERSE_FUTILITY_MARGIN * depth >= beta) {
            return staticEval;
        }
        // Passing is never better than the best move, except in positions where every move
        // spoils something, which are met mostly with pawns alone.
        if (nullAllowed && depth >= 3 && staticEval >= beta && hasPiecesBesidesPawns(colour_)) {
            const std::int64_t enPassant = board_[KestrionBoard::IDX_ENPASSANT_FIELD];
            makeNullMove(ply);
            const int score = -search(-beta, -beta + 1, depth - 4 - depth / 4, ply + 1, false);
            unmakeNullMove(enPassant);
            if (stopped_) return 0;
            if (score >= beta) return isMateScore(score) ? beta : score;
        }
    }
    return searchMoves(alpha, beta, depth, ply, inCheck, staticEval, tableMove);
}

int ProSearch::searchMoves(int alpha, int beta, int depth, int ply, bool inCheck, int staticEval,
                           std::uint16_t tableMove) {
    const bool pvNode = beta - alpha > 1;
    Ply& node = (*plies_)[ply];
    KestrionBoard::generatePseudoMoveList(node.moves, board_, colour_);
    const int count = node.moves.size();
    ordering_.scoreMoves(node.moves, node.scores, board_, colour_, ply, tableMove);
    for (int i = 0; i < count; ++i) node.order[i] = static_cast<std::uint8_t>(i);
    KestrionLegalityFilter filter(board_, colour_, inCheck);
    const int mover = colour_;
    const int originalAlpha = alpha;
    int best = -INFINITE;
    const KestrionMove* bestMove = nullptr;
    int legal = 0;
    int quiets = 0;
    for (int i = 0; i < count; ++i) {
        ProMoveOrdering::pickNext(node.scores, node.order, i, count);
        KestrionMove& move = node.moves[node.order[i]];
        const bool quiet = !ProMoveOrdering::isCapture(board_, move) && !move.isPromotion();
        const bool needsTest = filter.mayExposeKing(board_, move);
        makeMove(move, ply);
        if (filter.leavesKingAttacked(board_, needsTest)) {
            unmakeMove(move);
            continue;
        }
        ++legal;
        const bool late = quiet && legal > 1 && !inCheck;
        const bool givesCheck = late && KestrionBoard::isInCheck(board_, colour_);
        // A quiet move near the leaves that cannot lift a bad position up to alpha.
        if (late && !pvNode && !givesCheck && depth <= 2 && best > -MATE_BOUND &&
            staticEval + FUTILITY_MARGIN * depth <= alpha) {
            unmakeMove(move);
            continue;
        }
        const bool reducible = late && depth >= 3 && !givesCheck && !ordering_.isKiller(move, ply);
        const int score = searchChild(alpha, beta, depth, ply, legal, reducible, pvNode);
        unmakeMove(move);
        if (stopped_) return 0;
        if (quiet) node.quietsTried[quiets++] = &move;
        if (score > best) {
            best = score;
            bestMove = &move;
            if (score > alpha) {
                alpha = score;
                if (alpha >= beta) {
                    increment(cutOffs_);
                    if (quiet) {
                        ordering_.rewardQuiet(move, mover, ply, depth, node.quietsTried.data(),
                                              quiets);
                    }
                    break;
                }
            }
        }
    }
    if (legal == 0) return inCheck ? -MATE_SCORE + ply : 0;
    // Every move was pruned by futility: the position stays below alpha.
    if (bestMove == nullptr) return alpha;
    const ProBound bound = best >= beta           ? ProBound::LOWER
                           : best > originalAlpha ? ProBound::EXACT
                                                  : ProBound::UPPER;
    shared_.table->store(path_[rootIndex_ + ply], best, depth, bound,
                         ProMoveOrdering::packMove(*bestMove), ply);
    return best;
}

// The score of the `legal`-th legal move, made on the board: the first with the full window,
// the others with a null window first, late quiet ones (`reducible`) at a reduced depth first,
// reduced one ply less in a node of the principal variation (`pvNode`, as the node began).
int ProSearch::searchChild(int alpha, int beta, int depth, int ply, int legal, bool reducible,
                           bool pvNode) {
    const int newDepth = depth - 1;
    if (legal == 1) return -search(-beta, -alpha, newDepth, ply + 1, true);
    int reduction = 0;
    if (reducible) {
        reduction = reductions()[std::min(depth, 63)][std::min(legal, 63)] - (pvNode ? 1 : 0);
        reduction = std::clamp(reduction, 0, newDepth - 1);
    }
    int score = -search(-alpha - 1, -alpha, newDepth - reduction, ply + 1, true);
    if (score > alpha && reduction > 0 && !stopped_) {
        score = -search(-alpha - 1, -alpha, newDepth, ply + 1, true);
    }
    if (score > alpha && score < beta && !stopped_) {
        score = -search(-beta, -alpha, newDepth, ply + 1, true);
    }
    return score;
}

// Captures only (all moves when in check), until the position is quiet: the side to move may
// stand pat on its evaluation. Captures that cannot reach alpha even with a margin, or that
// lose material by the static exchange, are left out.
int ProSearch::quiescence(int alpha, int beta, int ply) {
    increment(nodes_);
    if (checkStop()) return 0;
    if (ply >= PRO_MAX_PLY - 1) return evaluate();
    const bool inCheck = KestrionBoard::isInCheck(board_, colour_);
    int best = -INFINITE;
    int standPat = 0;
    Ply& node = (*plies_)[ply];
    if (inCheck) {
        KestrionBoard::generatePseudoMoveList(node.moves, board_, colour_);
    } else {
        standPat = evaluate();
        if (standPat >= beta) return standPat;
        alpha = std::max(alpha, standPat);
        best = standPat;
        KestrionBoard::generateHitMoveList(node.moves, board_, colour_);
    }
    const int count = node.moves.size();
    ordering_.scoreMoves(node.moves, node.scores, board_, colour_, ply, 0);
    for (int i = 0; i < count; ++i) node.order[i] = static_cast<std::uint8_t>(i);
    KestrionLegalityFilter filter(board_, colour_, inCheck);
    int legal = 0;
    for (int i = 0; i < count; ++i) {
        ProMoveOrdering::pickNext(node.scores, node.order, i, count);
        KestrionMove& move = node.moves[node.order[i]];
        if (!inCheck) {
            const int victim = move.enPassant ? ProMoveOrdering::SEE_VALUES[1]
                                              : ProMoveOrdering::getSeeValue(board_[move.to]);
            if (!move.isPromotion() && standPat + victim + DELTA_MARGIN <= alpha) continue;
            if (node.scores[node.order[i]] < 0) continue;  // loses material
        }
        const bool needsTest = filter.mayExposeKing(board_, move);
        makeMove(move, ply);
        if (filter.leavesKingAttacked(board_, needsTest)) {
            unmakeMove(move);
            continue;
        }
        ++legal;
        const int score = -quiescence(-beta, -alpha, ply + 1);
        unmakeMove(move);
        if (stopped_) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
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
    return ProEvaluation::evaluate(board_, colour_);
}

}  // namespace kestrion
