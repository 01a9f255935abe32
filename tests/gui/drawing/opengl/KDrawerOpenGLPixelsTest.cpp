// The GL drawer's pixels on Mesa llvmpipe beside the software drawer's, bit
// for bit, on what both draw exactly: opaque fills, Copy, unscaled blits and
// a bitmap of alternating texels. The reference picture is the software
// drawer's, checked in; regenerate it with
//   cd build/release && VEXHOLT_REGENERATE_PICTURES=1 tests/test_gui_drawing --gtest_filter='KDrawerOpenGLPixels*'
// On a mismatch the test writes the GL picture and a difference picture
// (differing pixels red) into the working folder.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KPngCodec.h"
#include "gui/drawing/opengl/GlDrawerRig.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "io/streams/KMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 32;

// Under CTest the tests' data folder is known; run by hand from the build
// folder the source path works.
std::string PicturePath(const char* name) {
    if (const char* data = std::getenv("VEXHOLT_TEST_DATA")) {
        const std::string tests(data);
        return tests.substr(0, tests.find_last_of('/')) + "/gui/drawing/opengl/pictures/" + name;
    }
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/pictures/" + name;
}

void SavePicture(const KBitmap& bitmap, const std::string& path) {
    KMemoryStream out;
    SavePng(bitmap, out);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.GetData()), static_cast<std::streamsize>(out.GetSize()));
}

bool LoadPicture(KBitmap& bitmap, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    KMemoryStream stream;
    stream.Attach(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    LoadPng(bitmap, stream);
    return true;
}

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
    const std::string reference = PicturePath("fills_copies_blits.png");
    if (std::getenv("VEXHOLT_REGENERATE_PICTURES")) {
        KBitmap software;
        software.Resize(KSize{kWidth, kHeight});
        KDrawerToKBitmap drawer(&software);
        drawer.SetClipRect(software.Bounds());
        PaintScene(drawer, images);
        software.SetAlpha(255);
        SavePicture(software, reference);
    }
    KBitmap expected;
    ASSERT_TRUE(LoadPicture(expected, reference)) << reference;
    ASSERT_EQ(expected.Size(), (KSize{kWidth, kHeight}));

    KDrawerOpenGL drawer;
    PresentedPicture presented;
    VEXHOLT_GL_CONTEXT_OR_SKIP(drawer, OffscreenTarget(presented, kWidth, kHeight));
    ASSERT_TRUE(drawer.BeginPaint(kWidth, kHeight, 1.0, 1.0));
    PaintScene(drawer, images);
    drawer.EndPaint();
    KBitmap shot;
    ASSERT_TRUE(drawer.GetScreenShot(shot));
    drawer.ReleaseContext();
    ASSERT_EQ(shot.Size(), expected.Size());

    KBitmap diff;
    diff.Resize(shot.Size());
    int32_t differing = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool same = shot.PixelAt(x, y) == expected.PixelAt(x, y);
            diff.PixelAt(x, y) =
                same ? KColor(0xFF000000u | (expected.PixelAt(x, y).argb >> 2 & 0x3F3F3Fu)) : KColor(0xFFFF0000);
            if (!same) ++differing;
        }
    if (differing != 0) {
        SavePicture(shot, "fills_copies_blits.gl.png");
        SavePicture(diff, "fills_copies_blits.diff.png");
    }
    EXPECT_EQ(differing, 0) << "see fills_copies_blits.gl.png and fills_copies_blits.diff.png in the working folder";
}

}  // namespace
