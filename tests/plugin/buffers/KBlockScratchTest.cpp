// Block scratch buffers: on the stack up to 1024 frames, one pooled block
// beyond (returned afterwards), every buffer 32-byte aligned and apart from
// the others.
#include "plugin/buffers/KBlockScratch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(KBlockScratch, StackUpTo1024FramesPoolsBeyond) {
    struct Case {
        int32_t count;
        bool pooled;
    };
    const Case cases[] = {{0, false}, {1, false}, {1024, false}, {1025, true}, {2048, true}, {8193, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        auto waiting = [] {
            int32_t n = GetPooledBufferCount(KPooledBuffer::kLargeClass);
            for (int32_t k = 0; k < 5; ++k) n += GetPooledBufferCount(k);
            return n;
        };
        { KBlockScratch<3> warm(c.count); }
        const int32_t waitingBefore = waiting();
        {
            KBlockScratch<3> s(c.count);
            EXPECT_EQ(s.IsPooled(), c.pooled);
            for (int32_t k = 0; k < 3; ++k) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(s[k]) % 32, 0u);
                for (int32_t t = 0; t < c.count; ++t) s[k][t] = static_cast<float>(k);
            }
            for (int32_t k = 0; k < 3; ++k) {
                for (int32_t t = 0; t < c.count; ++t) ASSERT_EQ(s[k][t], static_cast<float>(k));
            }
        }
        // A pooled block went back to its pool (and the warm one was reused).
        EXPECT_EQ(waiting(), waitingBefore);
        EXPECT_TRUE(!c.pooled || waitingBefore > 0);
    }
}

}  // namespace
