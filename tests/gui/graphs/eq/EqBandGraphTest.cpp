// The EQ's band graph in a 300 x 240 plot (100 px per decade, 5 px per dB):
// its texts and sizes, scripted gestures and what each does to the bands,
// to the events and to the EQ's measured response, and the band list lock
// that every edit takes.
#include "EqGraphRig.h"

#include "dsp/eq/KEqBandListHold.h"
#include "gui/graphs/eq/EqGraphSupport.h"
#include "gui/graphs/eq/KFrequencyCurveGraph.h"
#include "io/xml/KXmlNode.h"

#include <gtest/gtest.h>

#include <cmath>

using eqgraphtest::EqGraphRig;

namespace {

constexpr uint8_t kControlKey = kModifierControl;
constexpr uint8_t kAlt = kModifierAlt;
constexpr uint8_t kShift = kModifierShift;

KPoint Offset(KPoint p, int32_t dx, int32_t dy) { return KPoint{p.x + dx, p.y + dy}; }

// A reader/writer lock that counts the exclusive holds taken.
struct CountingLock : KLock {
    KReadWriteLock inner;
    int32_t exclusive = 0;
    bool Lock(bool wait, bool ex, bool spin) override {
        const bool ok = inner.Lock(wait, ex, spin);
        if (ok && ex) ++exclusive;
        return ok;
    }
    void Unlock(bool ex) override { inner.Unlock(ex); }
};

}  // namespace

TEST(KEqBandGraph, TextsAndFrequencyMapping) {
    struct Case {
        double width;
        const char* q;
    };
    for (const Case& c : {Case{KEqBand::kDefaultWidth, "Q 0.71"}, Case{0.0, "Q 20.00"}, Case{1.0, "Q 0.05"}}) {
        KEqBand band(KEqVariant::Compressor);
        band.q = c.width;
        EXPECT_EQ(FormatBandQ(band).ToUtf8(), c.q);
    }
    KEqBand band(KEqVariant::Compressor);
    band.dynamics->depth = 1.5;
    EXPECT_EQ(FormatDynamicGain(band).ToUtf8(), "Dynamic gain +1.50 dB");
    KFrequencyCurveGraph frequency;
    EXPECT_NEAR(frequency.ValueToPosition(std::log10(2000.0)), 0.666667, 1e-6);
    EXPECT_DOUBLE_EQ(frequency.PositionToValue(1.2), kLog10Of20000);

    EqGraphRig rig;
    KXmlNode help;
    rig.graph.GetHelp(help);
    int32_t items = 0;
    for (KXmlNode* c = help.GetFirstChild(); c; c = c->GetNextSibling()) ++items;
    EXPECT_EQ(items, 5);  // the four gestures and the right button's type menu
}

// At style scale 1: marker radius 8, handles from 18 to 58 pixels out; the
// default width puts the width handles' ticks 53 pixels left and right.
TEST(KEqBandGraph, HandleDistancesAtScaleOne) {
    EqGraphRig rig;
    rig.Peak(0, 1000.0, 0.0);
    rig.Band(0).dynamics->enabled = 0;
    const KBitmap picture = rig.Paint();
    const int32_t px = static_cast<int32_t>(std::nearbyint(rig.graph.ToPixelX(3.0))), py = 120;
    const uint32_t ground = picture.PixelAt(px + 30, py - 2).argb;  // between bar and tick rows
    for (int32_t side : {-1, 1}) {
        EXPECT_NE(picture.PixelAt(px + side * 53, py - 2).argb, ground) << side;                            // the tick
        EXPECT_EQ(picture.PixelAt(px + side * 55, py - 2).argb, ground) << side;                            // past it
        EXPECT_NE(picture.PixelAt(px + side * 40, py).argb, picture.PixelAt(px + side * 40, py + 5).argb);  // the bar
    }
    EXPECT_EQ(rig.graph.markerRadiusPixels, 8);
    KCursorImage* extra = nullptr;
    const KPoint at = rig.At(0);
    EXPECT_EQ(rig.graph.GetCursor(rig.view.editor, Offset(at, 12, 0), extra), KPointGraph::kCursorMove);
    EXPECT_EQ(rig.graph.GetCursor(rig.view.editor, Offset(at, 58, 8), extra), KPointGraph::kCursorLeftRight);
    EXPECT_EQ(rig.graph.GetCursor(rig.view.editor, Offset(at, 59, 0), extra), -1);
}

// Plain, Ctrl, Shift, Alt and Alt+Shift drags from the band at 1 kHz, 6 dB.
TEST(KEqBandGraph, PointDragsByModifier) {
    struct Case {
        int32_t type;
        uint8_t modifiers;
        int32_t dx, dy;
        double x, y, width;
    };
    const Case cases[] = {
        {0, 0, 10, -10, 3.1, 8.0, 0.5},
        {0, kControlKey, 100, 0, 3.15, 6.0, 0.5},  // 0.0005 x 3 decades x 100
        {0, kControlKey, 0, -100, 3.0, 8.4, 0.5},  // 0.0005 x 48 dB x 100
        {0, kShift, 10, -10, 3.0, 8.0, 0.5},
        {0, kAlt, 10, -10, 3.1, 6.0, 0.5},
        // X goes to the pointer (column 179), moving down widens.
        {0, kAlt | kShift, 10, 10, kLog10Of20 + 1.79, 6.0, 0.55},
        // A LowSlope has no width handle: Shift keeps X, Alt keeps Y.
        {8, kAlt | kShift, 10, -10, 3.0, 6.0, 0.5},
    };
    for (const Case& c : cases) {
        EqGraphRig rig;
        rig.Peak(0, 1000.0, 6.0).type = c.type;
        rig.Band(0).q = 0.5;
        const KPoint start = rig.At(0);
        ASSERT_EQ(rig.Send(kInputLeftDown, start), 1);
        EXPECT_EQ(rig.Send(kInputMouseMove, Offset(start, c.dx, c.dy), c.modifiers), 1);
        EXPECT_NEAR(rig.Band(0).x, c.x, 1e-9) << int(c.modifiers);
        EXPECT_NEAR(rig.Band(0).y, c.y, 1e-9) << int(c.modifiers);
        EXPECT_NEAR(rig.Band(0).q, c.width, 1e-9) << int(c.modifiers);
        EXPECT_EQ(rig.Send(kInputLeftUp, Offset(start, c.dx, c.dy)), 1);
        EXPECT_FALSE(rig.graph.Pointer(0).Dragging());
    }
}

// A plain click on one band of a selection keeps it: the drag moves both,
// the one at the top edge stays there. Live changes off: nothing is told
// until the release, then each changed band once.
TEST(KEqBandGraph, GroupDragWithTheEventDeferredToTheRelease) {
    EqGraphRig rig;
    rig.graph.displayFlags &= static_cast<uint8_t>(~KPointGraph::kLiveChanges);
    rig.Peak(0, 1000.0, 6.0);
    rig.Peak(1, 100.0, 23.0);
    rig.Peak(2, 5000.0, 0.0);
    rig.Send(kInputLeftDown, rig.At(0));
    rig.Send(kInputLeftUp, rig.At(0));
    rig.Send(kInputLeftDown, rig.At(1), kShift);
    rig.Send(kInputLeftUp, rig.At(1));
    EXPECT_EQ(rig.events.selections, 2);
    rig.Send(kInputLeftDown, rig.At(2), kShift);  // added, then taken away again: no change told
    rig.Send(kInputLeftDown, rig.At(2), kShift);
    EXPECT_EQ(rig.events.selections, 3);
    EXPECT_FALSE(rig.graph.IsSelected(rig.Band(2)));
    rig.events.changed.clear();

    const KPoint start = rig.At(0);
    ASSERT_EQ(rig.Send(kInputLeftDown, start), 1);
    EXPECT_EQ(rig.events.changed, std::vector<int32_t>{0});  // the press itself
    for (int32_t step = 1; step <= 4; ++step) rig.Send(kInputMouseMove, Offset(start, 5 * step, -5 * step));
    EXPECT_EQ(rig.events.changed.size(), 1u);
    EXPECT_NEAR(rig.Band(0).x, 3.2, 1e-9);
    EXPECT_NEAR(rig.Band(0).y, 10.0, 1e-9);
    EXPECT_NEAR(rig.Band(1).x, 2.2, 1e-9);
    EXPECT_DOUBLE_EQ(rig.Band(1).y, 24.0);
    EXPECT_NEAR(rig.Band(2).x, std::log10(5000.0), 1e-12);  // not selected
    EXPECT_EQ(rig.Send(kInputLeftUp, Offset(start, 20, -20)), 1);
    EXPECT_EQ(rig.events.changed, (std::vector<int32_t>{0, 0, 1}));
}

TEST(KEqBandGraph, WidthAndDynamicHandleDrags) {
    struct Case {
        int32_t side;  // -1 the left width handle, 1 the right one
        int32_t dx;
        double width;
    };
    for (const Case& c :
         {Case{1, 10, 0.55}, Case{-1, -10, 0.55}, Case{1, -10, 0.45}, Case{1, 500, 1.0}, Case{-1, 500, 0.0}}) {
        EqGraphRig rig;
        rig.Peak(0, 1000.0, 0.0).q = 0.5;
        const KPoint handle = Offset(rig.At(0), c.side * 38, 0);
        ASSERT_EQ(rig.Send(kInputLeftDown, handle), 1);
        ASSERT_EQ(rig.graph.Pointer(0).widthBand, 0);
        rig.Send(kInputMouseMove, Offset(handle, c.dx, 0));
        EXPECT_NEAR(rig.Band(0).q, c.width, 1e-9) << c.side << " " << c.dx;
    }
    // Two selected bands at 0 and +23 dB dynamic gain: 10 pixels up on the
    // first one's handle adds 2.4 dB to both, the second held at +24.
    EqGraphRig rig;
    rig.Peak(0, 1000.0, 0.0).dynamics->depth = 0.0;
    rig.Peak(1, 100.0, 0.0).dynamics->depth = 23.0;
    rig.Send(kInputLeftDown, rig.At(0));
    rig.Send(kInputLeftDown, rig.At(1), kShift);
    rig.Send(kInputLeftUp, rig.At(1));
    const KPoint handle = Offset(rig.At(0), 0, -18);  // 0 dB: handles at the nearest distance
    ASSERT_EQ(rig.Send(kInputLeftDown, handle), 1);
    ASSERT_EQ(rig.graph.Pointer(0).dynamicBand, 0);
    rig.Send(kInputMouseMove, Offset(handle, 0, -10));
    EXPECT_NEAR(rig.Band(0).dynamics->depth, 2.4, 1e-9);
    EXPECT_DOUBLE_EQ(rig.Band(1).dynamics->depth, 24.0);
}

TEST(KEqBandGraph, WheelNotchesChangeTheWidth) {
    struct Case {
        int32_t delta;
        uint8_t modifiers;
        double change;
        int32_t used;
    };
    const Case cases[] = {
        {60, 0, 1.0 / 40, 1},          {240, 0, 2.0 / 40, 1}, {-30, 0, -1.0 / 40, 1},
        {360, kControlKey, 0.0015, 1}, {0, 0, 0.0, 1},        {120, kAlt, 0.0, 0},
    };
    for (const Case& c : cases) {
        EqGraphRig rig;
        rig.Peak(0, 1000.0, 0.0).q = 0.5;
        EXPECT_EQ(rig.Send(kInputWheel, rig.At(0), c.modifiers, c.delta), c.used) << c.delta;
        EXPECT_NEAR(rig.Band(0).q, 0.5 + c.change, 1e-12) << c.delta;
    }
    EqGraphRig rig;
    rig.Peak(0, 1000.0, 0.0).type = 8;  // a LowSlope has no width
    EXPECT_EQ(rig.Send(kInputWheel, rig.At(0), 0, 120), 0);
}

// A double-click on a point switches it; on empty space it activates the
// nearest band that is off there, and the button still held drags it.
TEST(KEqBandGraph, DoubleClicksEnableAndActivate) {
    EqGraphRig rig;
    rig.Peak(0, 1000.0, 6.0);
    ASSERT_EQ(rig.Send(kInputLeftDoubleClick, rig.At(0)), 1);
    EXPECT_EQ(rig.Band(0).on, 0);
    EXPECT_EQ(rig.events.toggled, std::vector<int32_t>{0});
    ASSERT_EQ(rig.Send(kInputLeftDoubleClick, rig.At(0)), 1);
    EXPECT_EQ(rig.Band(0).on, 1);

    KEqBand& far = rig.Band(4);
    far.type = 12;
    far.q = 0.1;
    const KPoint click{250, 60};  // about 6.3 kHz, 12 dB
    ASSERT_EQ(rig.Send(kInputLeftDoubleClick, click), 1);
    int32_t activated = rig.events.toggled.back();
    EXPECT_EQ(rig.Band(activated).on, 1);
    EXPECT_EQ(rig.Band(activated).type, 0);
    EXPECT_DOUBLE_EQ(rig.Band(activated).q, KEqBand::kDefaultWidth);
    EXPECT_NEAR(rig.Band(activated).y, 12.0, 1e-9);
    rig.Send(kInputMouseMove, Offset(click, 0, 10));
    EXPECT_NEAR(rig.Band(activated).y, 10.0, 1e-9);
    rig.Send(kInputLeftUp, Offset(click, 0, 10));

    for (int32_t i = 0; i < 5; ++i) rig.Band(i).on = 1;
    EXPECT_EQ(rig.Send(kInputLeftDoubleClick, KPoint{20, 230}), 0);
}

TEST(KEqBandGraph, RightButtonAsksForTheMenuOrResets) {
    EqGraphRig rig;
    struct Menu : KEventReceiver {
        int32_t asked = 0;
        void On(const KPointGraphEventArgs&) { ++asked; }
    } menu;
    rig.graph.OnBandMenu.AddHandler(&menu, &Menu::On);
    rig.Peak(0, 1000.0, 0.0).q = 0.3;
    rig.Peak(1, 100.0, 0.0);
    EXPECT_EQ(rig.Send(kInputRightDown, rig.At(0)), 1);
    EXPECT_EQ(rig.Send(kInputRightUp, rig.At(1)), 1);  // released over another band: nothing
    EXPECT_EQ(rig.graph.OnBandMenu.PendingCount(), 0);
    EXPECT_EQ(rig.Send(kInputRightDown, rig.At(0)), 1);
    EXPECT_EQ(rig.Send(kInputRightUp, rig.At(0)), 1);
    EXPECT_EQ(rig.graph.OnBandMenu.PendingCount(), 1);  // posted, runs from the GUI timer
    const KPoint handle = Offset(rig.At(0), 30, 0);
    EXPECT_EQ(rig.Send(kInputRightDown, handle), 1);
    EXPECT_EQ(rig.Send(kInputRightUp, handle), 1);
    EXPECT_DOUBLE_EQ(rig.Band(0).q, KEqBand::kDefaultWidth);
}

// The resets of a width, a dynamic gain and a band's activation change band
// values that the audio thread rebuilds from: each holds the band list lock
// exclusively, as every other edit, and leaves the rebuild mark.
TEST(KEqBandGraph, ResetsHoldTheBandListLock) {
    struct Case {
        const char* what;
        int32_t dx, dy;
    };
    for (const Case& c : {Case{"width", 38, 0}, Case{"dynamic gain", 0, -18}, Case{"activation", 60, 60}}) {
        EqGraphRig rig;
        CountingLock lock;
        rig.audio.eq.SetOwnerLock(&lock);
        rig.Peak(0, 1000.0, 0.0).q = 0.5;
        rig.Band(0).dynamics->depth = 0.0;
        ASSERT_TRUE(rig.Block());  // the rebuild hands the lock over
        ASSERT_FALSE(rig.audio.eq.IsSettingsChanged());
        const int32_t before = lock.exclusive;
        ASSERT_EQ(rig.Send(kInputLeftDoubleClick, Offset(rig.At(0), c.dx, c.dy)), 1) << c.what;
        EXPECT_EQ(lock.exclusive, before + 1) << c.what;
        EXPECT_TRUE(rig.audio.eq.IsSettingsChanged()) << c.what;
        rig.audio.eq.SetOwnerLock(&rig.lock);
        rig.Block();
    }
}

// Every edit reaches the sound: after the next block the EQ's measured
// gain at the band equals the response the graph draws there.
TEST(KEqBandGraph, EditsChangeTheMeasuredResponseAsDrawn) {
    EqGraphRig rig;
    rig.Peak(0, 1000.0, 6.0);
    rig.Band(0).dynamics->enabled = 0;
    rig.Block();
    auto drawnAt = [&](double x) {
        rig.Paint();
        const int32_t column = static_cast<int32_t>(std::nearbyint(rig.response.ToPixelX(x)));
        const KPoint2D& p = rig.response.Curve().At(column);
        return rig.response.ToValueY(p.y);
    };
    const KPoint start = rig.At(0);
    struct Step {
        int32_t code;
        KPoint at;
        uint8_t modifiers;
        int32_t wheel;
    };
    const Step steps[] = {
        {kInputLeftDown, start, 0, 0},
        {kInputMouseMove, Offset(start, 20, -20), 0, 0},  // 1585 Hz, +10 dB
        {kInputLeftUp, Offset(start, 20, -20), 0, 0},
        {kInputWheel, Offset(start, 20, -20), 0, 480},          // narrower
        {kInputLeftDoubleClick, Offset(start, 20, -20), 0, 0},  // off
        {kInputLeftDoubleClick, Offset(start, 20, -20), 0, 0},  // on again
    };
    for (const Step& s : steps) {
        rig.Send(s.code, s.at, s.modifiers, s.wheel);
        rig.Block();
        const double x = rig.Band(0).x;
        const double drawn = drawnAt(x);
        EXPECT_NEAR(drawn, rig.response.GetResponse(rig.response.ToValueX(std::nearbyint(rig.response.ToPixelX(x)))),
                    0.01);
        EXPECT_NEAR(rig.MeasuredGain(std::pow(10.0, x)), rig.response.GetResponse(x), 0.05) << s.code;
        EXPECT_NEAR(rig.response.GetResponse(x), rig.Band(0).on ? rig.Band(0).y : 0.0, 0.05) << s.code;
    }
}
