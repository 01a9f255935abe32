// The requested editor window size from a stored size, the style's zoom, the
// window's minimum and the work area.
#include "plugin/state/KEditorSize.h"

#include <gtest/gtest.h>

#include <limits>

TEST(KEditorSize, ZoomRoundingMinimumAndWorkArea) {
    struct Case {
        KEditorSizeRequest request;
        bool applied;
        int32_t width;
        int32_t height;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    const Case cases[] = {
        {{1200, 800, 1.5, 0, 0, false, 3840, 2160}, true, 1800, 1200},
        {{1200, 800, 1.5, 0, 0, false, 1600, 1000}, true, 1600, 1000},   // a smaller work area
        {{5, 3, 0.5, 0, 0, false, 100, 100}, true, 2, 2},                // 2.5 and 1.5: ties to even
        {{100, 100, 1.0, 300, 200, true, 1000, 1000}, true, 300, 200},   // raised to the minimum
        {{100, 100, 1.0, 300, 200, false, 1000, 1000}, true, 100, 100},
        {{100, 100, 1.0, 300, 200, true, 250, 150}, true, 250, 150},     // the work area wins
        {{0, 800, 1.5, 0, 0, false, 1000, 1000}, false, 7, 7},
        {{1200, 0, 1.5, 0, 0, false, 1000, 1000}, false, 7, 7},
        {{1200, 800, nan, 0, 0, false, 1000, 1000}, false, 7, 7},
        {{1200, 800, -1.0, 0, 0, false, 1000, 1000}, false, 7, 7},
        {{2000000000, 2000000000, 4.0, 0, 0, false, 0, 0}, true, 2147483647, 2147483647},
    };
    // clang-format on
    for (const Case& c : cases) {
        KEditorSize size{7, 7};
        EXPECT_EQ(ComputeEditorSize(c.request, size), c.applied) << c.request.width << "x" << c.request.height;
        EXPECT_EQ(size.width, c.width) << c.request.width << "x" << c.request.height;
        EXPECT_EQ(size.height, c.height) << c.request.width << "x" << c.request.height;
    }
}
