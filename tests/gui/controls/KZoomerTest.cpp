// The zoom bar: zooming about a centre, keeping the view inside the range,
// scrolling by steps of the scroll page, the lock and the event mode.
#include "gui/controls/containers/KZoomer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ZoomCounter : KEventReceiver {
    void On(const KControlEventArgs&) { ++count; }
    int32_t count = 0;
};

}  // namespace

TEST(KZoomer, ZoomingAboutACentreKeepsTheViewInsideTheRange) {
    KZoomer zoomer(nullptr, KString("Zoom"), 1, 0.0, 100.0, 0, 10.0);
    ZoomCounter changes;
    zoomer.ChangeEvent.AddHandler(&changes, &ZoomCounter::On);
    EXPECT_DOUBLE_EQ(zoomer.GetLength(), 100.0);
    zoomer.ZoomInAt(50.0, true, false);
    EXPECT_DOUBLE_EQ(zoomer.GetPosition(), 10.0);
    EXPECT_DOUBLE_EQ(zoomer.GetLength(), 80.0);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(zoomer.GetScrollPage(), static_cast<int32_t>(std::nearbyint(0.8 * KZoomer::kScrollRange)));
    for (int32_t i = 0; i < 20; ++i) zoomer.ZoomInAt(0.0, false, false);
    EXPECT_DOUBLE_EQ(zoomer.GetLength(), 10.0);  // the minimal length
    EXPECT_NEAR(zoomer.GetPosition(), 10.0 * std::pow(0.8, 20), 1e-12);
    for (int32_t i = 0; i < 20; ++i) zoomer.ZoomOutAt(100.0, false, false);
    EXPECT_DOUBLE_EQ(zoomer.GetLength(), 100.0);
    EXPECT_DOUBLE_EQ(zoomer.GetPosition(), 0.0);
    zoomer.SetRange(0.0, 100.0, 95.0, 20.0, false);
    EXPECT_DOUBLE_EQ(zoomer.GetPosition(), 80.0);
}

TEST(KZoomer, ScrollStepsMoveBySixteenthsOfThePageTowardsTheStart) {
    KZoomer zoomer(nullptr, KString("Zoom"), 2, 0.0, 160.0, 0, 1.0);
    zoomer.SetRange(0.0, 160.0, 80.0, 16.0, false);
    zoomer.ScrollSteps(1, false);
    EXPECT_NEAR(zoomer.GetPosition(), 79.0, 1e-6);
    zoomer.ScrollSteps(-4, false);
    EXPECT_NEAR(zoomer.GetPosition(), 83.0, 1e-6);
    zoomer.ScrollSteps(1000, false);
    EXPECT_DOUBLE_EQ(zoomer.GetPosition(), 0.0);
}

TEST(KZoomer, ALockStopsZoomingUnlessForcedAndTheEventModeOnlyAsks) {
    KZoomer zoomer(nullptr, KString("Zoom"), 1, 0.0, 1.0, 0, 0.0);
    uint8_t lock = 1;
    zoomer.BindZoomLock(&lock);
    zoomer.ZoomInAt(0.5, false, false);
    EXPECT_DOUBLE_EQ(zoomer.GetLength(), 1.0);
    zoomer.ZoomInAt(0.5, false, true);
    EXPECT_DOUBLE_EQ(zoomer.GetLength(), 0.8);
    lock = 0;
    zoomer.SetEventMode(true);
    ZoomCounter in, out;
    zoomer.ZoomInEvent.AddHandler(&in, &ZoomCounter::On);
    zoomer.ZoomOutEvent.AddHandler(&out, &ZoomCounter::On);
    zoomer.ZoomInAt(0.5, false, false);
    zoomer.ZoomOutAt(0.5, false, false);
    EXPECT_EQ(in.count, 1);
    EXPECT_EQ(out.count, 1);
    EXPECT_DOUBLE_EQ(zoomer.GetLength(), 0.8);
}
