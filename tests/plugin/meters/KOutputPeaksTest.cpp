// What a container may take from a module's kept output peaks: only the
// buffers and count the clamp covered, folded over the channels the way the
// meters fold them.
#include "plugin/meters/KOutputPeaks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

TEST(KOutputPeaks, GivesThePeakOnlyForTheBuffersAndCountItKept) {
    float a[4] = {}, b[4] = {}, c[4] = {};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        const float* buffers[3];
        int32_t count;
        int32_t bufferCount;
        bool found;
        float peak;
    };
    // Kept: a with 0.25, b with 0.5, then c (channel 2) with NaN.
    const Case cases[] = {
        {"both kept channels", {a, b, nullptr}, 4, 2, true, 0.5f},
        {"first channel only", {a, b, nullptr}, 4, 1, true, 0.25f},
        {"a null channel is skipped", {nullptr, b, nullptr}, 4, 2, true, 0.5f},
        {"no channel gives +0", {a, b, nullptr}, 4, 0, true, 0.0f},
        {"NaN keeps the larger kept", {a, b, c}, 4, 3, true, 0.5f},
        {"another count", {a, b, nullptr}, 3, 2, false, 0.0f},
        {"buffers swapped", {b, a, nullptr}, 4, 2, false, 0.0f},
        {"a buffer never kept", {a, c, nullptr}, 4, 2, false, 0.0f},
    };
    KOutputPeaks kept;
    kept.Start(4);
    kept.Keep(0, a, 0.25f);
    kept.Keep(1, b, 0.5f);
    kept.Keep(2, c, nan);
    for (const Case& k : cases) {
        float peak = -1.0f;
        EXPECT_EQ(kept.Find(k.buffers, k.count, k.bufferCount, peak), k.found) << k.what;
        if (k.found) { EXPECT_EQ(std::bit_cast<uint32_t>(peak), std::bit_cast<uint32_t>(k.peak)) << k.what; }
    }
    const float* both[] = {a, b};
    float peak = 0.0f;
    kept.Clear();
    EXPECT_FALSE(kept.Find(both, 4, 2, peak));
    // Channels kept out of order or beyond the limit are not kept.
    kept.Start(4);
    kept.Keep(1, b, 0.5f);
    EXPECT_FALSE(kept.Find(both, 4, 2, peak));
}

}  // namespace
