#pragma once

#include <atomic>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kestrion {

// A lock for critical sections of a few dozen instructions taken by several threads at a
// high rate: a waiter spins instead of sleeping in the kernel, which costs far more than the
// wait itself. After a while of spinning it yields, so that a holder preempted on a busy
// machine gets the processor back. Usable with std::lock_guard.
class SpinLock {
public:
    void lock() noexcept {
        while (locked_.exchange(true, std::memory_order_acquire)) {
            int spins = 0;
            while (locked_.load(std::memory_order_relaxed)) {
                if (++spins < SPINS_BEFORE_YIELD) {
                    pause();
                } else {
                    std::this_thread::yield();
                    spins = 0;
                }
            }
        }
    }

    void unlock() noexcept { locked_.store(false, std::memory_order_release); }

private:
    static constexpr int SPINS_BEFORE_YIELD = 1000;

    static void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }

    std::atomic<bool> locked_{false};
};

}  // namespace kestrion
