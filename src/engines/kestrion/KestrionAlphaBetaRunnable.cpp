#include "engines/kestrion/KestrionAlphaBetaRunnable.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engines/EngineException.h"
#include "engines/kestrion/KestrionEngine.h"
#include "engines/kestrion/ai/Evaluation.h"
#include "engines/kestrion/ai/TranspositionTableKest.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& logger() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.engines.kestrion.KestrionAlphaBetaRunnable");
    return logger;
}

using Table = TranspositionTableKest;

// The bound a score proves, judged against the window the node was entered with: at most
// the score when it did not rise above alpha, at least the score when it reached beta.
int boundOf(int value, int alpha, int beta) {
    if (value <= alpha) return Table::VALUE_UPPER;
    if (value >= beta) return Table::VALUE_LOWER;
    return Table::VALUE_EXACT;
}

}  // namespace

KestrionAlphaBetaRunnable::KestrionAlphaBetaRunnable(KestrionEngine& engine, KestrionMove& rootMove,
                                                     int depth, int alpha, int beta,
                                                     const KestrionBoardArray& board, int colour,
                                                     bool afterCapture, int iterationDepth)
    : engine_(engine),
      table_(engine.getTable()),
      rootMove_(rootMove),
      depth_(depth),
      alpha_(alpha),
      beta_(beta),
      board_(board),
      colour_(colour),
      afterCapture_(afterCapture),
      iterationDepth_(iterationDepth),
      nodeLimit_(engine.getNodeLimit()) {}

void KestrionAlphaBetaRunnable::run(MovesBuffer& movesBuffer) {
    movesBuffer_ = &movesBuffer;
    movesBufferDepth_ = 0;
    try {
        const int value = alphaBeta(depth_, alpha_, beta_, colour_, afterCapture_);
        rootMove_.score = -value;
        rootMove_.scoreDepth = iterationDepth_;
    } catch (const EngineException&) {
        // The stop request: the root move keeps its last completed score.
    } catch (const std::exception& e) {
        logger().log(LogLevel::SEVERE, e.what(), std::current_exception());
    }
    // Counted locally and added once: both workers incrementing the engine's counters at
    // every node would make them fight over one cache line.
    engine_.statNodes.fetch_add(nodes_, std::memory_order_relaxed);
    engine_.statPositionsEvaluated.fetch_add(positionsEvaluated_, std::memory_order_relaxed);
    engine_.statAbCutOffs.fetch_add(abCutOffs_, std::memory_order_relaxed);
}

KestrionMoveList& KestrionAlphaBetaRunnable::currentMoves() {
    if (movesBufferDepth_ < 0 || movesBufferDepth_ >= MOVES_BUFFER_PLIES) {
        throw std::out_of_range("The search went deeper than " +
                                std::to_string(MOVES_BUFFER_PLIES) + " plies");
    }
    return (*movesBuffer_)[movesBufferDepth_];
}

bool KestrionAlphaBetaRunnable::makeLegalMove(KestrionMove& move, int colour,
                                              KestrionLegalityFilter& filter, bool probesNext) {
    if (!move.valid) return false;
    return makeTestedMove(move, colour, filter, filter.mayExposeKing(board_, move), probesNext);
}

bool KestrionAlphaBetaRunnable::makeTestedMove(KestrionMove& move, int colour,
                                               KestrionLegalityFilter& filter, bool needsTest,
                                               bool probesNext) {
    if (needsTest && filter.cannotEscapeCheck(board_, move)) return false;
    KestrionBoard::makeMove(board_, move, colour);
    // The next node probes the table first thing: its bucket is fetched meanwhile.
    if (probesNext) table_.prefetch(board_[KestrionBoard::IDX_ZOBRIST_KEY]);
    if (!filter.leavesKingAttacked(board_, needsTest)) return true;
    KestrionBoard::unmakeMove(board_, move);
    return false;
}

int KestrionAlphaBetaRunnable::alphaBeta(int depth, int alpha, int beta, int colour,
                                         bool afterCapture) {
    // The engine holds stop requests back until its first iteration is complete, so a stop
    // seen here never leaves the search without a scored move.
    if (!engine_.isRunning()) {
        throw EngineException("Abort search");
    }
    ++nodes_;
    // The other worker's nodes of its running task are not counted yet: a limit may be passed
    // by up to one task of it.
    if (nodeLimit_ != 0 &&
        nodes_ + engine_.statNodes.load(std::memory_order_relaxed) >= nodeLimit_) {
        engine_.stopAtNodeLimit();
    }

    Table& table = table_;
    const std::int64_t key = board_[KestrionBoard::IDX_ZOBRIST_KEY];
    if (const std::optional<Table::Entry> entry = table.findEntry(key);
        entry && entry->depth >= depth) {
        switch (entry->flag) {
            case Table::VALUE_EXACT:
                return entry->value;
            case Table::VALUE_LOWER:
                alpha = std::max(alpha, entry->value);
                break;
            case Table::VALUE_UPPER:
                beta = std::min(beta, entry->value);
                break;
            default:
                break;
        }
        if (alpha >= beta) return entry->value;
    }

    if (depth <= 0) {
        int value;
        if (afterCapture && iterationDepth_ > 2) {
            ++movesBufferDepth_;
            value = quiescentSearch(alpha, beta, colour);
            --movesBufferDepth_;
        } else {
            ++positionsEvaluated_;
            value = Evaluation::evaluatePosition(board_, colour);
        }
        table.storeEntry(key, value, 0, boundOf(value, alpha, beta));
        return value;
    }

    KestrionMoveList& moves = currentMoves();
    KestrionBoard::generatePseudoMoveList(moves, board_, colour);

    const int alphaAtEntry = alpha;
    const int mateScore = (iterationDepth_ - depth) - VALUE_MATE;
    const int opponent = KestrionBoard::invertColor(colour);
    KestrionLegalityFilter filter(board_, colour, KestrionBoard::isInCheck(board_, colour));
    int best = mateScore;
    bool anyLegal = false;
    for (int i = 0; i < moves.size(); ++i) {
        KestrionMove& move = moves.searchOrder(i);
        // Once the moves are ordered (from the second on), the next move's table entry is
        // fetched while this one is searched, so that its probe does not wait for memory.
        if (i > 0 && i + 1 < moves.size()) {
            const KestrionMove& next = moves.inOrder(i + 1);
            if (next.castlingType == KestrionMove::CASTLING_NONE) {
                table.prefetch(KestrionBoard::getKeyAfter(board_, next, colour));
            }
        }
        if (!makeLegalMove(move, colour, filter, true)) continue;
        // A move that refutes at once still proves the side has a legal move.
        anyLegal = true;
        ++movesBufferDepth_;
        const int score = -alphaBeta(depth - 1, -beta, -alpha, opponent, move.capture);
        --movesBufferDepth_;
        KestrionBoard::unmakeMove(board_, move);
        best = std::max(best, score);
        alpha = std::max(alpha, best);
        if (best >= beta) {
            ++abCutOffs_;
            break;
        }
    }
    if (!anyLegal) {
        ++positionsEvaluated_;
        return filter.isInCheck() ? mateScore : 0;
    }
    table.storeEntry(key, best, depth, boundOf(best, alphaAtEntry, beta));
    return best;
}

int KestrionAlphaBetaRunnable::quiescentSearch(int alpha, int beta, int colour) {
    ++nodes_;
    ++positionsEvaluated_;
    const int standPat = Evaluation::evaluatePosition(board_, colour);
    if (standPat >= beta) {
        ++abCutOffs_;
        return beta;
    }
    alpha = std::max(alpha, standPat);

    KestrionMoveList& moves = currentMoves();
    KestrionBoard::generateHitMoveList(moves, board_, colour);
    const int opponent = KestrionBoard::invertColor(colour);
    // Tested once for the node rather than after every capture; not at all without captures.
    KestrionLegalityFilter filter(board_, colour,
                                  moves.size() > 0 && KestrionBoard::isInCheck(board_, colour));
    for (int i = 0; i < moves.size(); ++i) {
        KestrionMove& move = moves.searchOrder(i);
        if (!move.valid) continue;
        const bool needsTest = filter.mayExposeKing(board_, move);
        // A legal capture that leaves the score at most alpha: the opponent's stand-pat there
        // reaches its beta (-alpha), so that node would return at once and the move scores
        // alpha. Its score is known without making it; it counts as that node did.
        if (!needsTest &&
            standPat + KestrionBoard::getEvaluationGain(board_, move, colour) <= alpha) {
            ++nodes_;
            ++positionsEvaluated_;
            ++abCutOffs_;
            continue;
        }
        if (!makeTestedMove(move, colour, filter, needsTest, false)) continue;
        ++movesBufferDepth_;
        const int score = -quiescentSearch(-beta, -alpha, opponent);
        --movesBufferDepth_;
        KestrionBoard::unmakeMove(board_, move);
        if (score >= beta) {
            ++abCutOffs_;
            return beta;
        }
        alpha = std::max(alpha, score);
    }
    return alpha;
}

}  // namespace kestrion
