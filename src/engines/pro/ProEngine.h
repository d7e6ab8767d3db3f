#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/Engine.h"
#include "engines/kestrion/board/KestrionBoard.h"
#include "engines/kestrion/board/KestrionMove.h"
#include "engines/pro/ProSearch.h"

namespace kestrion {

class OpeningBook;
class ProTranspositionTable;

// The second built-in engine: on the same engine board, move generators and opening book as
// the program's own engine, a search of its own (iterative deepening with aspiration windows,
// principal-variation search, null move, late-move reductions, a transposition table kept
// from move to move of a game, draws by rule) and an evaluation of its own, on one or more
// threads (lazy SMP: every thread searches the whole tree and they meet in the table; the
// first thread's result is played).
class ProEngine : public Engine {
public:
    static constexpr const char* ENGINE_CLASS_NAME = "tarnwell.kestrion.engines.pro.ProEngine";
    static constexpr const char* ENGINE_NAME = "Kestrion Pro 0.5";
    static constexpr int MAX_THREADS = 8;
    // The clock is read while the last moves are sent off: the search ends this long before
    // the time of the move is up.
    static constexpr int SAFETY_MARGIN_MS = 15;

    ProEngine();
    ~ProEngine() override;

    std::string getEngineName() const override { return ENGINE_NAME; }
    EngineResult computeNextMove(const Board& board, int colorToMove,
                                 const std::string& playedPGN) override;

    // The book to consult instead of the process-wide one (tests, benchmarks); nullptr for
    // none at all.
    void setOpeningBook(OpeningBook* book) { openingBook_ = book; }
    // The table's size in megabytes, 0 before the first search made it (tests).
    std::size_t getTableMegabytes() const;

    // The times after which no new iteration starts (soft) and the search ends (hard), in
    // milliseconds from the start of the move, for the settings' game mode; nothing for fixed
    // depth.
    struct TimeLimits {
        double softMillis;
        double hardMillis;
    };
    static std::optional<TimeLimits> getTimeLimits(const EngineSettings& settings);

private:
    // The table of the size the settings ask for: the one kept, unless its size changed.
    ProTranspositionTable& prepareTable(std::size_t megabytes);
    void clearForNewGame() override;
    void collectGameKeys(const Board& board, int colorToMove, const std::string& playedPGN,
                         ProSearchShared& shared) const;
    // Iterative deepening on the first thread, helpers on the others once the first
    // iteration is done.
    EngineResult searchOnThreads(const KestrionBoardArray& root, int colour,
                                 ProSearchShared& shared, int maxDepth, int threads,
                                 const std::optional<TimeLimits>& limits);
    bool continueAfter(const ProSearch& search, int depth, int maxDepth,
                       const std::optional<TimeLimits>& limits) const;
    EngineResult createResult(const std::vector<const ProSearch*>& searches) const;
    double elapsedMillis() const;

    std::chrono::steady_clock::time_point started_;
    std::optional<OpeningBook*> openingBook_;
    std::vector<KestrionMove> rootMoves_;
    // Made by the first search, kept for the next ones until a new game or another size.
    std::unique_ptr<ProTranspositionTable> table_;
};

}  // namespace kestrion
