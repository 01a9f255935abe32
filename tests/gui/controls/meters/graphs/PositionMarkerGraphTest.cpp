#include "gui/controls/meters/graphs/KPositionMarkerGraph.h"

#include "support/RecordingDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KPositionMarkerGraph, TheMarkerAndItsGlowOnWholePixels) {
    KPositionMarkerGraph marker;
    marker.integerLines = true;
    marker.leftGlow = 3;
    marker.rightGlow = 2;
    double position = 2.5;
    marker.Bind(&position);
    RecordingDrawer drawer;
    marker.Paint(drawer, KRect{10, 0, 90, 40}, 0.0, 10.0);
    EXPECT_EQ(drawer.calls,
              (std::vector<std::string>{"Line 30,40 30,0", "Line 29,40 29,0", "Line 28,40 28,0", "Line 31,40 31,0"}));
    marker.integerLines = false;
    drawer.calls.clear();
    marker.Paint(drawer, KRect{10, 0, 90, 40}, 0.0, 10.0);
    EXPECT_EQ(drawer.calls.size(), 4u);
}

TEST(KPositionMarkerGraph, NothingOutsideTheViewOrInAViewWithoutExtent) {
    KPositionMarkerGraph marker;
    struct Case {
        double x, minimum, maximum;
    };
    for (const Case& c : {Case{5.0, 5.0, 5.0}, Case{11.0, 0.0, 10.0}, Case{-0.5, 0.0, 10.0}, Case{1.0, 2.0, 1.0}}) {
        marker.SetX(c.x);
        RecordingDrawer drawer;
        marker.Paint(drawer, KRect{0, 0, 99, 9}, c.minimum, c.maximum);
        EXPECT_TRUE(drawer.calls.empty()) << c.x << " in " << c.minimum << ".." << c.maximum;
    }
}
