// The workers' move lists outlive the engine that used them: the next engine's workers get
// the same lists back instead of making (and paging in) new ones.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engines/kestrion/MovesBufferPool.h"

namespace kestrion {
namespace {

TEST(MovesBufferPool, ListsGivenBackAreHandedOutAgain) {
    std::vector<std::unique_ptr<MovesBuffer>> borrowed;
    std::set<const MovesBuffer*> addresses;
    for (int i = 0; i < MovesBufferPool::KEPT_BUFFERS; ++i) {
        borrowed.push_back(MovesBufferPool::acquire());
        addresses.insert(borrowed.back().get());
    }
    for (auto& buffer : borrowed) MovesBufferPool::release(std::move(buffer));
    for (auto& buffer : borrowed) {
        buffer = MovesBufferPool::acquire();
        EXPECT_TRUE(addresses.contains(buffer.get()));
    }
    for (auto& buffer : borrowed) MovesBufferPool::release(std::move(buffer));
}

}  // namespace
}  // namespace kestrion
