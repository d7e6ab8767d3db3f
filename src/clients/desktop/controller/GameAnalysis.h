#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clients/desktop/controller/GameAnnotator.h"
#include "engines/EngineSettings.h"
#include "engines/SearchRequest.h"

namespace kestrion {

class Engine;
class GuiDispatcher;
class PgnGame;

// Analyses every position of a game's main line, one after the other, on a thread of its own
// with an engine of its own (never the game's players): each position's evaluation goes to
// `evaluated` on the window thread as soon as it is known, then `finished` once; an engine
// that fails goes to `failed` instead and the analysis ends. A position where the game has
// ended (mate, stalemate) is scored without asking the engine.
//
// Threads: construction, cancel and destruction on the window thread. Nothing posted is
// delivered once cancel has been called or the object is gone, so that a new game never sees
// the last one's evaluations.
class GameAnalysis {
public:
    // One position to analyse: the request that searches it, or the score of a position
    // without a legal move (White's side).
    struct Position {
        SearchRequest request;
        std::optional<int> finalScore;
        bool whiteToMove = true;
    };

    struct Callbacks {
        std::function<void(std::size_t index, const PositionEvaluation&)> evaluated;
        std::function<void()> finished;
        std::function<void(const std::string&)> failed;
    };

    // How each position is searched: to a fixed depth, or for a fixed time.
    struct Limit {
        int depth = 10;
        std::optional<long long> moveTimeMillis;
    };

    // The positions of `game`'s main line, its start first, searched as `limit` says with
    // `settings` at full strength, one line and no book.
    static std::vector<Position> positionsOf(const PgnGame& game, EngineSettings settings,
                                             const Limit& limit);

    // Starts at once.
    GameAnalysis(GuiDispatcher& dispatcher, std::shared_ptr<Engine> engine,
                 std::vector<Position> positions, Callbacks callbacks);
    // Cancels and waits for the thread.
    ~GameAnalysis();
    GameAnalysis(const GameAnalysis&) = delete;
    GameAnalysis& operator=(const GameAnalysis&) = delete;

    // The search under way stops; nothing more is delivered. The thread ends soon after.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }
    std::size_t getPositionCount() const { return positions_.size(); }

private:
    void run();
    // The engine's evaluation of position `index`; none once cancelled. A failure throws.
    std::optional<PositionEvaluation> search(std::size_t index);
    void post(std::function<void()> work);

    GuiDispatcher& dispatcher_;
    std::shared_ptr<Engine> engine_;
    const std::vector<Position> positions_;
    Callbacks callbacks_;
    // Held while a search starts and while it is told to stop, so that no stop is lost
    // between two searches.
    std::mutex startLock_;
    std::atomic<bool> cancelled_{false};
    // Expires with this object, so that work posted for it is dropped afterwards.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::thread thread_;
};

}  // namespace kestrion
