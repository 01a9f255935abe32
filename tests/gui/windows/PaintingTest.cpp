// Painting on the headless back-end: how changes merge into one native
// invalidation per tick, the whole-window mode, and the paint pass through
// the software back buffer and through OpenGL (an offscreen context on Mesa's
// software rasteriser) into the window's framebuffer.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/controls/KWindowPainter.h"
#include "gui/windows/KWindowPaintData.h"
#include "platform/window/HeadlessWindowBackend.h"
#include "support/DataHome.h"
#include "support/PaintWindowRig.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace {

using platform::NativeRect;
using testsupport::FillControl;
using testsupport::PaintWindowRig;

constexpr KColor kBackground(0xFF202020);
constexpr KColor kRed(0xFFFF0000);
constexpr KColor kBlue(0xFF0000FF);

class PaintingTest : public ::testing::Test {
protected:
    std::vector<platform::HeadlessWindowBackend::Invalidation> Invalidations() { return backend_.Invalidations(); }

    DataHome home_;
    platform::HeadlessWindowBackend backend_;
};

TEST_F(PaintingTest, SameRectTwiceGivesOneNativeInvalidationPerTick) {
    PaintWindowRig rig(backend_, 0, 64, 48);
    ASSERT_TRUE(rig.created);
    FillControl* child = rig.AddFill(kRed, KRect{10, 8, 29, 23});
    rig.Pump();
    backend_.ClearInvalidations();
    for (int i = 0; i < 2; ++i) {
        KRect rect{2, 3, 5, 6};
        child->InvalidateRect(rect);
    }
    rig.Tick();
    ASSERT_EQ(Invalidations().size(), 1u);
    EXPECT_EQ(Invalidations()[0].rect, (NativeRect{12, 11, 16, 15}));  // window coordinates, exclusive
    rig.Tick();                                                        // nothing pending: no call
    EXPECT_EQ(Invalidations().size(), 1u);
}

TEST_F(PaintingTest, TwoRectsGiveTheirBoundingBox) {
    PaintWindowRig rig(backend_, 0, 64, 48);
    FillControl* left = rig.AddFill(kRed, KRect{0, 0, 9, 9});
    FillControl* right = rig.AddFill(kBlue, KRect{50, 30, 59, 39});
    rig.Pump();
    backend_.ClearInvalidations();
    KRect a{1, 1, 2, 2};
    left->InvalidateRect(a);
    KRect b{7, 8, 9, 9};
    right->InvalidateRect(b);
    rig.Tick();
    ASSERT_EQ(Invalidations().size(), 1u);
    EXPECT_EQ(Invalidations()[0].rect, (NativeRect{1, 1, 60, 40}));
}

TEST_F(PaintingTest, WholeWindowModeTurnsOnePixelIntoTheWholeWindow) {
    PaintWindowRig rig(backend_, 0, 64, 48);
    FillControl* child = rig.AddFill(kRed, KRect{10, 10, 19, 19});
    rig.Pump();
    backend_.ClearInvalidations();
    rig.window->SetStateBit(6, 2, true);
    KRect pixel{3, 3, 3, 3};
    child->InvalidateRect(pixel);
    EXPECT_FALSE(child->HasDirtyRegion());  // nothing kept
    rig.Tick();
    ASSERT_EQ(Invalidations().size(), 1u);
    EXPECT_EQ(Invalidations()[0].rect, (NativeRect{0, 0, 64, 48}));
}

TEST_F(PaintingTest, HiddenEmptyOrUnshownControlsRecordNothing) {
    PaintWindowRig rig(backend_, 0, 64, 48);
    FillControl* hidden = rig.AddFill(kRed, KRect{0, 0, 9, 9});
    FillControl* inner = new FillControl(hidden, kBlue, KRect{1, 1, 4, 4});
    FillControl* flat = rig.AddFill(kRed, KRect{20, 20, 19, 29});  // zero width
    rig.Pump();
    backend_.ClearInvalidations();
    hidden->SetStateBit(0, 3, false);
    KRect r1{0, 0, 3, 3};
    inner->InvalidateRect(r1);  // an ancestor is hidden
    KRect r2{0, 0, 3, 3};
    flat->InvalidateRect(r2);
    rig.Tick();
    EXPECT_TRUE(Invalidations().empty());
    rig.window->SetStateBit(0, 5, false);  // not laid out
    hidden->SetStateBit(0, 3, true);
    KRect r3{0, 0, 3, 3};
    hidden->InvalidateRect(r3);
    rig.Tick();
    EXPECT_TRUE(Invalidations().empty());
}

TEST_F(PaintingTest, SoftwarePaintRepaintsOnlyWhatChangedAndShowsIt) {
    PaintWindowRig rig(backend_, 0, 64, 48, kBackground);
    FillControl* a = rig.AddFill(kRed, KRect{4, 4, 13, 13});
    FillControl* b = rig.AddFill(kBlue, KRect{40, 20, 59, 39});
    rig.window->Invalidate();
    rig.TickAndPaint();
    ASSERT_TRUE(rig.Read());
    ASSERT_EQ(rig.width, 64);
    EXPECT_EQ(rig.At(0, 0), kBackground.argb);
    EXPECT_EQ(rig.At(4, 4), kRed.argb);
    EXPECT_EQ(rig.At(59, 39), kBlue.argb);
    EXPECT_EQ(rig.At(60, 39), kBackground.argb);
    const int32_t aPaints = a->paints, bPaints = b->paints;
    EXPECT_GE(aPaints, 1);

    b->colour = kRed;
    b->Invalidate();
    rig.TickAndPaint();
    EXPECT_EQ(a->paints, aPaints);  // outside the merged region
    EXPECT_EQ(b->paints, bPaints + 1);
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.At(45, 25), kRed.argb);
    EXPECT_EQ(rig.At(4, 4), kRed.argb);  // kept by the back buffer
}

TEST_F(PaintingTest, DistantChangesRepaintApartAndNothingBetweenThem) {
    PaintWindowRig rig(backend_, 0, 64, 48, kBackground);
    FillControl* left = rig.AddFill(kRed, KRect{0, 0, 5, 47});
    FillControl* middle = rig.AddFill(kBlue, KRect{20, 10, 43, 37});
    FillControl* right = rig.AddFill(kRed, KRect{58, 0, 63, 47});
    rig.window->Invalidate();
    rig.TickAndPaint();
    const int32_t windowPaints = rig.window->paints, middlePaints = middle->paints;
    backend_.ClearInvalidations();
    left->colour = kBlue;
    right->colour = kBlue;
    left->Invalidate();
    right->Invalidate();
    rig.TickAndPaint();
    ASSERT_EQ(Invalidations().size(), 1u);  // the system still hears of one box
    EXPECT_EQ(middle->paints, middlePaints);
    EXPECT_EQ(rig.window->paints, windowPaints + 2);  // the background under each, apart
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.At(2, 20), kBlue.argb);
    EXPECT_EQ(rig.At(60, 20), kBlue.argb);
    EXPECT_EQ(rig.At(30, 20), kBlue.argb);  // kept by the back buffer
    EXPECT_EQ(rig.At(10, 20), kBackground.argb);
}

TEST_F(PaintingTest, OnePixelChangeIsPaintedAndShown) {
    PaintWindowRig rig(backend_, 0, 16, 16);
    FillControl* child = rig.AddFill(kRed, KRect{4, 4, 11, 11});
    rig.window->Invalidate();
    rig.TickAndPaint();
    const int32_t before = child->paints;
    // An update of one pixel is one pixel, not nothing.
    child->colour = kBlue;
    KRect pixel{2, 2, 2, 2};
    child->InvalidateRect(pixel);
    rig.TickAndPaint();
    EXPECT_EQ(child->paints, before + 1);
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.At(6, 6), kBlue.argb);
    EXPECT_EQ(rig.At(7, 6), kRed.argb);  // clipped to its share, the rest kept
}

// A control whose paint fails the way it is told.
class FailingControl : public FillControl {
public:
    FailingControl(KControl* parent, const KRect& rect) : FillControl(parent, kRed, rect) {}
    bool Paint(KDrawer& drawer) override {
        FillControl::Paint(drawer);
        if (failure == 1) throw KException(KString("broken"));
        if (failure == 2) throw std::runtime_error("broken");
        return true;
    }
    int32_t failure = 0;
};

std::vector<std::string> reports;

TEST_F(PaintingTest, AFailingPaintEndsThePassAndOnlyForeignFailuresAreReported) {
    reports.clear();
    KSystemExceptionHook previous =
        SetSystemExceptionHook([](const KString& text) { reports.push_back(text.ToUtf8()); });
    PaintWindowRig rig(backend_, 0, 32, 16);
    auto* failing = new FailingControl(rig.window, KRect{0, 0, 9, 9});
    FillControl* after = rig.AddFill(kBlue, KRect{20, 0, 29, 9});
    for (int32_t failure : {1, 2}) {
        failing->failure = failure;
        const int32_t before = after->paints;
        rig.window->Invalidate();
        rig.TickAndPaint();
        EXPECT_EQ(after->paints, before) << failure;  // the pass ended at the failure
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "SYSTEM EXCEPTION! KControl::PerformPaintDispatch");
    failing->failure = 0;
    rig.window->Invalidate();
    rig.TickAndPaint();
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.At(25, 5), kBlue.argb);
    SetSystemExceptionHook(previous);
}

TEST_F(PaintingTest, APaintMessageWithoutUpdateRegionPaintsNothing) {
    PaintWindowRig rig(backend_, 0, 16, 16);
    FillControl* child = rig.AddFill(kRed, KRect{0, 0, 7, 7});
    rig.window->Invalidate();
    rig.TickAndPaint();
    const int32_t windowPaints = rig.window->paints, childPaints = child->paints;
    KRect rect{0, 0, 3, 3};
    child->InvalidateRect(rect);  // recorded, not yet handed to the system
    backend_.SendMessage(rig.Native(), platform::native::WM_PAINT, 0, 0);
    EXPECT_EQ(rig.window->paints, windowPaints);
    EXPECT_EQ(child->paints, childPaints);
    EXPECT_TRUE(child->HasDirtyRegion());  // still waiting for its tick
}

TEST_F(PaintingTest, ResizingASoftwareWindowRepaintsItWholeOnce) {
    PaintWindowRig rig(backend_, 0, 32, 32);
    FillControl* child = rig.AddFill(kRed, KRect{0, 0, 7, 7});
    rig.window->Invalidate();
    rig.TickAndPaint();
    const int32_t before = child->paints;
    // A new size: the next paint message resizes the back buffer and repaints all.
    rig.window->SetSize(40, 36);
    rig.window->SetVisibleRect(KRect{0, 0, 39, 35});
    backend_.SetWindowPos(rig.Native(), 0, 0, 40, 36, 0);
    KRect corner{39, 35, 39, 35};
    rig.window->InvalidateRect(corner);
    rig.TickAndPaint();
    EXPECT_EQ(child->paints, before + 1);
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.At(3, 3), kRed.argb);
    EXPECT_EQ(rig.At(39, 35), kBackground.argb);
    rig.TickAndPaint();  // nothing more
    EXPECT_EQ(child->paints, before + 1);
}

TEST_F(PaintingTest, ChildOutsideTheParentsPaintRectStillPaintsItsOwnChange) {
    PaintWindowRig rig(backend_, 0, 64, 48);
    FillControl* panel = rig.AddFill(kBlue, KRect{0, 0, 31, 31});
    FillControl* inner = new FillControl(panel, kRed, KRect{20, 20, 29, 29});
    inner->SetVisibleRect(KRect{0, 0, 9, 9});
    rig.window->Invalidate();
    rig.TickAndPaint();
    const int32_t panelPaints = panel->paints, innerPaints = inner->paints;
    // The painter marks the window too, so the pass reaches the child
    // through its parent's share; the parent repaints only that part.
    KRect small{1, 1, 2, 2};
    inner->InvalidateRect(small);
    rig.TickAndPaint();
    EXPECT_EQ(inner->paints, innerPaints + 1);
    EXPECT_EQ(panel->paints, panelPaints + 1);
    EXPECT_FALSE(inner->HasDirtyRegion());

    // A painter that records only the control itself: the parents' paint
    // rectangles miss the child, which still repaints its own change.
    rig.window->GetWindowPainter()->SetEnabled(false);
    KRect again{1, 1, 2, 2};
    inner->InvalidateRect(again);
    EXPECT_FALSE(rig.window->HasDirtyRegion());
    rig.TickAndPaint();
    EXPECT_EQ(inner->paints, innerPaints + 2);
    EXPECT_EQ(panel->paints, panelPaints + 1);
}

TEST_F(PaintingTest, InvalidationsFromAnotherThreadMergeIntoOneTick) {
    PaintWindowRig rig(backend_, 0, 64, 48);
    FillControl* child = rig.AddFill(kRed, KRect{8, 8, 39, 39});
    rig.Pump();
    backend_.ClearInvalidations();
    std::thread worker([child] {
        for (int32_t i = 0; i < 1000; ++i) {
            KRect rect{i % 30, i % 29, i % 30 + 1, i % 29 + 1};
            child->InvalidateRect(rect);
        }
    });
    worker.join();
    rig.Tick();
    ASSERT_EQ(Invalidations().size(), 1u);
    EXPECT_EQ(Invalidations()[0].rect, (NativeRect{8, 8, 39, 38}));
}

TEST_F(PaintingTest, OpenGLWithFramebufferPaintsPartially) {
    PaintWindowRig rig(backend_, 1, 48, 32, kBackground);
    ASSERT_TRUE(rig.created);
    KWindowPaintData& data = KWindowPaintData::Of(*KWin32WindowData::Of(rig.window));
    ASSERT_TRUE(data.gl.HasContext()) << data.gl.GetErrorText().ToUtf8();
    EXPECT_TRUE(data.gl.HasFramebuffer());
    EXPECT_FALSE(rig.window->IsWholeWindowMode());
    FillControl* a = rig.AddFill(kRed, KRect{2, 2, 9, 9});
    FillControl* b = rig.AddFill(kBlue, KRect{30, 10, 39, 19});
    rig.window->Invalidate();
    rig.TickAndPaint();
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.At(0, 0), kBackground.argb);
    EXPECT_EQ(rig.At(2, 2), kRed.argb);
    EXPECT_EQ(rig.At(39, 19), kBlue.argb);
    const int32_t aPaints = a->paints;
    b->colour = kRed;
    b->Invalidate();
    rig.TickAndPaint();
    EXPECT_EQ(a->paints, aPaints);
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.At(35, 15), kRed.argb);
    EXPECT_EQ(rig.At(5, 5), kRed.argb);  // the framebuffer kept it
}

TEST_F(PaintingTest, OpenGLWithoutFramebufferRepaintsTheWholeWindowEveryFrame) {
    PaintWindowRig rig(backend_, 2, 48, 32, kBackground);
    KWindowPaintData& data = KWindowPaintData::Of(*KWin32WindowData::Of(rig.window));
    ASSERT_TRUE(data.gl.HasContext());
    EXPECT_FALSE(data.gl.HasFramebuffer());
    EXPECT_TRUE(rig.window->IsWholeWindowMode());
    FillControl* a = rig.AddFill(kRed, KRect{2, 2, 9, 9});
    FillControl* b = rig.AddFill(kBlue, KRect{30, 10, 39, 19});
    rig.window->Invalidate();
    rig.TickAndPaint();
    const int32_t aPaints = a->paints;
    backend_.ClearInvalidations();
    KRect pixel{0, 0, 0, 0};
    b->InvalidateRect(pixel);
    rig.TickAndPaint();
    ASSERT_EQ(Invalidations().size(), 1u);
    EXPECT_EQ(Invalidations()[0].rect, (NativeRect{0, 0, 48, 32}));
    EXPECT_EQ(a->paints, aPaints + 1);  // everything repainted
    ASSERT_TRUE(rig.Read());
    EXPECT_EQ(rig.At(2, 2), kRed.argb);
    EXPECT_EQ(rig.At(30, 10), kBlue.argb);
    EXPECT_EQ(rig.At(47, 31), kBackground.argb);
}

TEST_F(PaintingTest, WindowImagesComeFromEitherPath) {
    for (int32_t enable : {0, 1}) {
        PaintWindowRig rig(backend_, enable, 20, 10, kBackground);
        rig.AddFill(kBlue, KRect{5, 5, 9, 9});
        rig.window->Invalidate();
        rig.TickAndPaint();
        KBitmap image;
        ASSERT_TRUE(rig.System().CaptureWindowImage(rig.window, image)) << enable;
        ASSERT_EQ(image.Width(), 20);
        EXPECT_EQ(image.PixelAt(5, 5), kBlue) << enable;
        EXPECT_EQ(image.PixelAt(0, 0), kBackground) << enable;
    }
}

}  // namespace
