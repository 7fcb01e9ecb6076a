// Large buffers give their memory back: after one is freed, the next of the same size still
// has a mapping of its own (glibc's allocator only; AddressSanitizer brings its own).
#include "support/large_buffers.h"

#include <gtest/gtest.h>

#include <cstdlib>

// With AddressSanitizer the allocator is the sanitizer's own, which glibc's settings and
// counts do not describe.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define TEVRA_GLIBC_ALLOCATOR 1
#include <malloc.h>
#endif

namespace tevra::support {
namespace {

#if defined(TEVRA_GLIBC_ALLOCATOR)
// After a large buffer is freed, the next one of the same size still has a mapping of
// its own, so its memory goes back to the system when it is freed in turn.
TEST(LargeBuffersTest, ABufferAfterAFreedOneStillHasItsOwnMapping) {
    return_large_buffers_when_freed();
    constexpr std::size_t kSize = 1 << 20;
    for (int round = 0; round < 3; ++round) {
        void* first = std::malloc(kSize);
        ASSERT_NE(first, nullptr);
        std::free(first);
        const auto before = mallinfo2().hblks;
        void* next = std::malloc(kSize);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(mallinfo2().hblks, before + 1) << "round " << round;
        std::free(next);
        EXPECT_EQ(mallinfo2().hblks, before) << "round " << round;
    }
}
#endif

}  // namespace
}  // namespace tevra::support
