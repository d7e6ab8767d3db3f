#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kestrion {

class Engine;

// Stops an engine's search after a number of seconds, on a thread of its own. A timer of zero
// or fewer seconds stops the search at once.
class EngineTimer {
public:
    EngineTimer(double seconds, std::weak_ptr<Engine> engine);
    // Cancels the timer and waits for its thread.
    ~EngineTimer();
    EngineTimer(const EngineTimer&) = delete;
    EngineTimer& operator=(const EngineTimer&) = delete;

    void start();
    // Forgets the engine: a timer that fires later does nothing.
    void cancel();
    double getSeconds() const { return seconds_; }

private:
    void run();

    const double seconds_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::weak_ptr<Engine> engine_;
    bool active_ = false;
    bool cancelled_ = false;
    std::thread thread_;
};

}  // namespace kestrion
