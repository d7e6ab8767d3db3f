#include "engines/EngineTimer.h"

#include <chrono>

#include "engines/Engine.h"

namespace kestrion {

EngineTimer::EngineTimer(double seconds, std::weak_ptr<Engine> engine)
    : seconds_(seconds), engine_(std::move(engine)) {}

EngineTimer::~EngineTimer() {
    cancel();
    if (thread_.joinable()) thread_.join();
}

void EngineTimer::start() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        active_ = true;
    }
    thread_ = std::thread(&EngineTimer::run, this);
}

void EngineTimer::cancel() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        engine_.reset();
        active_ = false;
        cancelled_ = true;
    }
    // Wake the sleeping thread: a cancelled timer has nothing left to do.
    wake_.notify_all();
}

void EngineTimer::run() {
    const auto length = std::chrono::milliseconds(static_cast<long long>(seconds_ * 1000));
    std::shared_ptr<Engine> engine;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() + length;
        wake_.wait_until(lock, deadline, [this] { return cancelled_; });
        if (!active_) return;
        engine = engine_.lock();
        active_ = false;
    }
    if (engine) engine->setRunning(false);
}

}  // namespace kestrion
