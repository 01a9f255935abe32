// The GL drawer's pixels on Mesa llvmpipe beside the software drawer's, bit
// for bit, on what both draw exactly: opaque fills, Copy, unscaled blits and
// a bitmap of alternating texels. The reference picture is the software
// drawer's, checked in as "opengl_fills_copies_blits"
// (support/PictureCompare.h says how to make it anew).
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/opengl/GlDrawerRig.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 32;

struct SceneImages {
    SceneImages() {
        tile.Resize(KSize{6, 5});
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x)
                tile.PixelAt(x, y) = KColor(0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 50));
        sharp.Resize(KSize{3, 3});
        for (int32_t i = 0; i < 9; ++i) sharp.PixelAt(i % 3, i / 3) = KColor(i % 2 ? 0xFFFFFFFFu : 0xFF0000FFu);
    }
    KBitmap tile;
    KBitmap sharp;
};

void PaintScene(KDrawer& d, SceneImages& images) {
    d.FillRectangle(KRect{0, 0, kWidth - 1, kHeight - 1}, KColor(0xFF203040), KDrawMode::Copy);
    d.FillRectangle(KRect{2, 2, 13, 9}, KColor(0xFFC08020), KDrawMode::AlphaBlend);
    d.FillRectangle(KRect{10, 6, 20, 14}, KColor(0x40FF00FF), KDrawMode::Copy);
    d.FillRectangle(KRect{30, 3, 30, 3}, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    d.FillRectangle(KRect{34, 12, 40, 20}, KColor(0xFF00FF00), KDrawMode::AlphaBlend);
    KRect dest{4, 18, 40, 30};  // limited to the bitmap's size
    d.BitBlt(dest, &images.tile, KPoint{0, 0}, 255, KDrawMode::Copy);
    KRect part{14, 18, 16, 20};
    d.BitBlt(part, &images.tile, KPoint{3, 2}, 255, KDrawMode::AlphaBlend);
    KRect sharp{24, 18, 26, 20};
    d.BitBlt(sharp, &images.sharp, KPoint{0, 0}, 255, KDrawMode::Copy);
}

TEST(KDrawerOpenGLPixels, FillsCopiesAndBlitsMatchTheSoftwareDrawer) {
    SceneImages images;
    KBitmap software;
    software.Resize(KSize{kWidth, kHeight});
    KDrawerToKBitmap reference(&software);
    reference.SetClipRect(software.Bounds());
    PaintScene(reference, images);
    software.SetAlpha(255);

    KDrawerOpenGL drawer;
    PresentedPicture presented;
    VEXHOLT_GL_CONTEXT_OR_SKIP(drawer, OffscreenTarget(presented, kWidth, kHeight));
    ASSERT_TRUE(drawer.BeginPaint(kWidth, kHeight, 1.0, 1.0));
    PaintScene(drawer, images);
    drawer.EndPaint();
    KBitmap shot;
    ASSERT_TRUE(drawer.GetScreenShot(shot));
    drawer.ReleaseContext();
    vexholt_test::ExpectMatchesPicture(shot, "opengl_fills_copies_blits", &software);
}

}  // namespace
