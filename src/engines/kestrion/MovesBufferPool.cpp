#include "engines/kestrion/MovesBufferPool.h"

#include <mutex>
#include <vector>

namespace kestrion {

namespace {

struct Pool {
    std::mutex lock;
    std::vector<std::unique_ptr<MovesBuffer>> buffers;
};

Pool& pool() {
    static Pool instance;
    return instance;
}

}  // namespace

std::unique_ptr<MovesBuffer> MovesBufferPool::acquire() {
    {
        std::lock_guard guard(pool().lock);
        std::vector<std::unique_ptr<MovesBuffer>>& buffers = pool().buffers;
        if (!buffers.empty()) {
            std::unique_ptr<MovesBuffer> buffer = std::move(buffers.back());
            buffers.pop_back();
            return buffer;
        }
    }
    return std::make_unique<MovesBuffer>();
}

void MovesBufferPool::release(std::unique_ptr<MovesBuffer> buffer) {
    if (!buffer) return;
    std::lock_guard guard(pool().lock);
    if (pool().buffers.size() < KEPT_BUFFERS) pool().buffers.push_back(std::move(buffer));
}

}  // namespace kestrion
