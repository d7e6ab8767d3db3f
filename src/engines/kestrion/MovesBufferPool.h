#pragma once

#include <memory>

#include "engines/kestrion/KestrionAlphaBetaRunnable.h"

namespace kestrion {

// The search workers' move lists, kept for the whole process. One set is several megabytes,
// and an engine lives for one move only: making the lists afresh for each engine cost the
// page faults of a whole set per worker and move, more than a short search itself takes.
// Engines borrow sets for their workers and give them back when they go.
class MovesBufferPool {
public:
    // How many sets the pool keeps at most: two workers of each of the two engines of a game
    // between engines.
    static constexpr int KEPT_BUFFERS = 4;

    // A set from the pool, or a new one when the pool holds none.
    static std::unique_ptr<MovesBuffer> acquire();
    // Gives a set back; beyond KEPT_BUFFERS it is freed.
    static void release(std::unique_ptr<MovesBuffer> buffer);
};

}  // namespace kestrion
