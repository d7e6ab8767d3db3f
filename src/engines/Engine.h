#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engines/EngineResult.h"
#include "engines/EngineSettings.h"
#include "game/board/Board.h"

namespace kestrion {

class EngineTimer;

// What every chess engine looks like to the rest of the program. One engine object computes
// one move, on a thread of its own: configure it, optionally register listeners, start it,
// then wait for it or receive its result through the listeners. A stop request
// (setRunning(false)) may come from any thread at any time.
class Engine : public std::enable_shared_from_this<Engine> {
public:
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Starts the timer of the game mode, then the engine's thread; returns at once. An engine
    // computes one move only: a second start is an EngineException.
    void startEngine();
    // Waits until the engine's thread has ended (its listeners have been called).
    void join();

    // setRunning(false) is the stop request; while stop requests are held (below) it waits
    // until they are released.
    void setRunning(bool running);
    bool isRunning() const { return running_.load(); }
    void setEngineSettings(std::shared_ptr<const EngineSettings> settings);
    std::shared_ptr<const EngineSettings> getEngineSettings() const { return engineSettings_; }
    void setEngineSearchParameters(const Board& board, int colorToMove, std::string playedPGN);
    std::optional<EngineResult> getEngineResult() const;
    // Seconds of the timer started for this move, or nothing in a mode without one.
    std::optional<double> getTimerSeconds() const;

    // Listeners are called in registration order, each once, on the engine's thread with the
    // engine's lock held. A registered listener must outlive the engine's thread.
    void addEngineListener(EngineListener* listener);
    // Like addEngineListener, for a listener that lives as long as the engine.
    void addEngineListener(std::unique_ptr<EngineListener> listener);
    void notifyComputeNextMoveDepthFinished(const EngineResult& result);

    virtual std::string getEngineName() const = 0;
    // The search proper, on the engine's thread.
    virtual EngineResult computeNextMove(const Board& board, int colorToMove,
                                         const std::string& playedPGN) = 0;

protected:
    Engine() = default;

    // For the part of a search that must complete (its first iteration): stop requests made
    // before the release, including one already made, take effect at the release.
    void holdStopRequests();
    void releaseStopRequests();

private:
    void run();
    void notifyComputeNextMoveFinished(const EngineResult& result);
    void notifyComputeNextMoveFailed(const std::string& message);

    mutable std::recursive_mutex lock_;
    std::vector<EngineListener*> listeners_;
    std::vector<std::unique_ptr<EngineListener>> ownedListeners_;
    std::atomic<bool> running_{true};
    std::mutex stopLock_;
    bool stopHeld_ = false;
    bool stopPending_ = false;
    std::shared_ptr<const EngineSettings> engineSettings_;
    Board board_;
    int colorToMove_ = COLOR_WHITE;
    std::string playedPGN_;
    std::optional<EngineResult> engineResult_;
    std::unique_ptr<EngineTimer> timer_;
    std::optional<double> timerSeconds_;
    std::thread thread_;
    bool started_ = false;
};

}  // namespace kestrion
