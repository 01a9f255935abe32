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

// A pair kept at once answers from its folded peak: every request gives
// what the fold over the same record gives, and a record started again or
// cleared no longer answers from the pair.
TEST(KOutputPeaks, AKeptPairAnswersAsTheFoldOverTheSameRecord) {
    float a[4] = {}, b[4] = {}, c[4] = {};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float peaks[][2] = {{0.25f, 0.5f}, {0.5f, 0.25f}, {0.5f, 0.5f}, {nan, 0.5f}, {0.5f, nan}, {0.0f, 0.0f}};
    const float* const requests[][2] = {{a, b}, {b, a}, {a, c}, {nullptr, b}, {a, nullptr}, {nullptr, nullptr}};
    const auto same = [](bool found, float peak, bool foundFolding, float peakFolding) {
        return found == foundFolding &&
               (!found || std::bit_cast<uint32_t>(peak) == std::bit_cast<uint32_t>(peakFolding));
    };
    for (const auto& p : peaks) {
        KOutputPeaks pair, channels;
        pair.KeepPair(4, a, p[0], b, p[1]);
        channels.Start(4);
        channels.Keep(0, a, p[0]);
        channels.Keep(1, b, p[1]);
        for (const auto& request : requests) {
            for (const int32_t count : {4, 3, 0}) {
                for (const int32_t bufferCount : {2, 1, 0}) {
                    float peak = -1.0f, folding = -1.0f, byChannels = -1.0f;
                    const bool found = pair.Find(request, count, bufferCount, peak);
                    const bool foundFolding = pair.FindFolding(request, count, bufferCount, folding);
                    const bool foundByChannels = channels.Find(request, count, bufferCount, byChannels);
                    EXPECT_TRUE(same(found, peak, foundFolding, folding));
                    EXPECT_TRUE(same(found, peak, foundByChannels, byChannels));
                    EXPECT_EQ(pair.KeptExactly(request, count, bufferCount),
                              channels.KeptExactly(request, count, bufferCount));
                }
            }
        }
        const float* const kept[] = {a, b};
        float peak = -1.0f;
        EXPECT_TRUE(pair.Find(kept, 4, 2, peak));
        EXPECT_TRUE(pair.KeptExactly(kept, 4, 2));
        KOutputPeaks again = pair;
        again.Start(4);
        again.Keep(0, a, 1.0f);
        EXPECT_FALSE(again.Find(kept, 4, 2, peak));
        EXPECT_FALSE(again.KeptExactly(kept, 4, 2));
        again = pair;
        again.Clear();
        EXPECT_FALSE(again.Find(kept, 4, 2, peak));
        EXPECT_FALSE(again.KeptExactly(kept, 4, 2));
    }
}

}  // namespace
