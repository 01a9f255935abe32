#include "gui/style/elements/KTrackerElement.h"

#include "gui/style/elements/KElementSets.h"

#include "../StyleRecordingDrawer.h"
#include "../StyleTestSupport.h"
#include "gui/controls/values/KTracker.h"
#include "plugin/values/numbers/KValueDouble.h"

#include <gtest/gtest.h>

#include <string>

using namespace styletest;

namespace {

struct TrackerRig {
    KStyle style;
    TrackerRig() {
        Load(style, {{"track", SolidTga(40, 6, 0xFF808080u)},
                     {"span", SolidTga(40, 6, 0xFFFF0000u)},
                     {"button", SolidTga(60, 20, 0xFF202020u)},
                     {"ptr", SolidTga(10, 10, 0xFFFFFFFFu)}});
    }
    void Read(KTrackerElement& tracker, const std::string& xml) {
        auto node = Element(xml);
        tracker.Read(*node, style);
    }
};

struct LayoutResult {
    KRect track;
    KSize pointer;
    KRect button;
    int32_t start = 0;
    int32_t end = 0;
};

LayoutResult LayOut(const KTrackerElement& tracker, KRect rect, bool showButton = true) {
    LayoutResult r;
    r.track = rect;
    tracker.Layout(nullptr, r.track, r.pointer, r.button, r.start, r.end, showButton);
    return r;
}

}  // namespace

TEST(KTrackerElement, ValueButtonNeedsRoomAndBordersInsetTheValueRange) {
    TrackerRig rig;
    KTrackerElement tracker;
    rig.Read(tracker,
             "<tracker enablevaluebutton=\"1\"><valuebutton><normal><image id=\"button\"/></normal>"
             "</valuebutton></tracker>");
    const LayoutResult wide = LayOut(tracker, KRect{0, 0, 99, 19});
    EXPECT_EQ(wide.button, (KRect{39, 0, 99, 19}));
    EXPECT_EQ(wide.track.right, 38);
    const LayoutResult narrow = LayOut(tracker, KRect{0, 0, 69, 19});
    EXPECT_TRUE(narrow.button.IsEmpty());
    EXPECT_EQ(narrow.track.right, 69);
    EXPECT_TRUE(LayOut(tracker, KRect{0, 0, 99, 19}, false).button.IsEmpty());

    KTrackerElement borders;
    rig.Read(borders, "<tracker bordersize=\"2\" valuebordersize=\"3\"/>");
    const LayoutResult b = LayOut(borders, KRect{0, 0, 99, 19});
    EXPECT_EQ(b.start, 5);
    EXPECT_EQ(b.end, 94);
    const int32_t length = b.end - b.start - 1;
    EXPECT_EQ(length, 88);
    EXPECT_EQ(b.start + static_cast<int32_t>(length * 0.5), 49);
}

TEST(KTrackerElement, PointerGrowsAcrossTheTrackAndNarrowsTheRange) {
    TrackerRig rig;
    KTrackerElement tracker;
    rig.Read(tracker, "<tracker enablepointer=\"1\"><pointer><normal><image id=\"ptr\"/></normal></pointer></tracker>");
    const LayoutResult r = LayOut(tracker, KRect{0, 0, 99, 19});
    EXPECT_EQ(r.pointer, (KSize{21, 20}));
    EXPECT_EQ(r.start, 10);
    EXPECT_EQ(r.end, 89);

    KTrackerElement fixed;
    rig.Read(fixed,
             "<tracker enablepointer=\"1\" resizepointery=\"0\"><pointer><normal><image id=\"ptr\"/>"
             "</normal></pointer></tracker>");
    EXPECT_EQ(LayOut(fixed, KRect{0, 0, 99, 19}).pointer, (KSize{10, 10}));
}

TEST(KTrackerElement, VerticalValueButtonKeepsSixteenUnits) {
    TrackerRig rig;
    KTrackerElement tracker;
    tracker.vertical = 1;
    rig.Read(tracker, "<vtracker enablevaluebutton=\"1\"><valuebutton height=\"10\"/></vtracker>");
    const LayoutResult r = LayOut(tracker, KRect{0, 0, 19, 99});
    EXPECT_EQ(r.button, (KRect{0, 83, 19, 99}));
    EXPECT_EQ(r.track.bottom, 82);
    EXPECT_EQ(r.start, 82);
    EXPECT_EQ(r.end, 0);
}

TEST(KTrackerElement, SpanClipsTheTrackAndProgressBarsDrawNoPointer) {
    TrackerRig rig;
    KTrackerElement tracker;
    rig.Read(tracker,
             "<tracker enablepointer=\"1\"><image><normal><image id=\"track\"/></normal></image>"
             "<selector><normal><image id=\"span\"/></normal></selector>"
             "<pointer><normal><image id=\"ptr\"/></normal></pointer></tracker>");
    KControl root;
    KValueDouble value(0.5, 0.0, 1.0);
    KTracker slider(&root, KString("t"), &value, 0);
    StyleRecordingDrawer drawer;
    EXPECT_FALSE(tracker.Paint(&slider, drawer, 0.2, 0.5, KRect{0, 0, 99, 19}, 1, false));
    // Track before and after the span, the span, then the pointer.
    ASSERT_EQ(drawer.blits.size(), 4u);
    EXPECT_EQ(drawer.blits[0].bitmap, &tracker.image.images[kStateNormal].entries[0]->bitmap);
    EXPECT_EQ(drawer.blits[2].bitmap, &tracker.selector.images[kStateNormal].entries[0]->bitmap);
    EXPECT_EQ(drawer.blits[3].bitmap, &tracker.pointer.images[kStateNormal].entries[0]->bitmap);
    EXPECT_EQ(drawer.GetClipRect(), (KRect{0, 0, 399, 399}));
    // Without a first value the span starts at the track's beginning: no
    // track part before it.
    StyleRecordingDrawer from;
    tracker.Paint(&slider, from, kTrackerNoValue, 0.5, KRect{0, 0, 99, 19}, 1, false);
    EXPECT_EQ(from.blits.size(), 3u);

    slider.SetControlType(kControlTypeProgressBar);
    StyleRecordingDrawer bar;
    EXPECT_TRUE(tracker.Paint(&slider, bar, 0.0, 0.3, KRect{0, 0, 99, 19}, 1, false));
    for (const StyleBlit& blit : bar.blits)
        EXPECT_NE(blit.bitmap, &tracker.pointer.images[kStateNormal].entries[0]->bitmap);
}

TEST(KTrackerElement, ValueAtIsNotClippedAndAZeroLengthTrackGivesZero) {
    TrackerRig rig;
    KTrackerElement tracker;
    rig.Read(tracker, "<tracker bordersize=\"10\"/>");
    KControl root;
    KControl slider(&root, KString("s"));
    slider.SetSize(120, 20);
    EXPECT_DOUBLE_EQ(tracker.ValueAt(&slider, 10, false), 0.0);
    EXPECT_DOUBLE_EQ(tracker.ValueAt(&slider, 109, false), 1.0);
    EXPECT_LT(tracker.ValueAt(&slider, 0, false), 0.0);
    slider.SetSize(21, 20);
    EXPECT_DOUBLE_EQ(tracker.ValueAt(&slider, 5, false), 0.0);
}

TEST(KTrackerElement, ExtremeDocumentValuesStayInsideTheLayoutRange) {
    TrackerRig rig;
    KTrackerElement tracker;
    rig.Read(tracker,
             "<tracker bordersize=\"2147483647\" valuebordersize=\"-2147483648\" enablepointer=\"1\" "
             "enablevaluebutton=\"1\"><valuebutton width=\"2147483647\"/>"
             "<pointer height=\"2147483647\" width=\"1\"/></tracker>");
    EXPECT_EQ(tracker.borderSize, kElementPixelLimit);
    EXPECT_EQ(tracker.valueBorderSize, -kElementPixelLimit);
    const LayoutResult r = LayOut(tracker, KRect{0, 0, 99, 19});
    EXPECT_TRUE(r.button.IsEmpty());
    KControl root;
    KValueDouble value(0.5, 0.0, 1.0);
    KTracker slider(&root, KString("t"), &value, 0);
    StyleRecordingDrawer drawer;
    tracker.Paint(&slider, drawer, 0.25, 1e300, KRect{0, 0, 99, 19}, 1, true);
    EXPECT_EQ(drawer.GetClipRect(), (KRect{0, 0, 399, 399}));
}
