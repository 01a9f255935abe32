// The bridge that stands in for device contexts and system bitmaps: handle
// records, the errors, system bitmaps of a KBitmap and the window paint
// sequence on the headless back-end.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/gdi/KGdi.h"
#include "platform/window/HeadlessWindowBackend.h"
#include "platform/window/WindowPixels.h"
#include "support/ExpectThrows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::ExpectThrows;

platform::NativeWindow MakeWindow(platform::HeadlessWindowBackend& backend, int32_t width, int32_t height) {
    platform::NativeWindowCreate create;
    create.width = width;
    create.height = height;
    return backend.CreateWindow(create);
}

TEST(KGdi, BorrowedContextIsNotReleased) {
    platform::HeadlessWindowBackend backend;
    const platform::NativeWindow window = MakeWindow(backend, 4, 4);
    platform::GdiContext* paint = platform::GetWindowDC(&backend, window);
    const int32_t live = platform::GdiLiveContextCount();
    {
        KDeviceContext borrowed = KDeviceContext::Borrow(paint);
        KDeviceContext copy = borrowed;  // shares the record
        EXPECT_EQ(borrowed.Record()->count, 2);
    }
    EXPECT_EQ(platform::GdiLiveContextCount(), live);
    {
        KDeviceContext owned(&backend, window);
        EXPECT_EQ(platform::GdiLiveContextCount(), live + 1);
    }
    EXPECT_EQ(platform::GdiLiveContextCount(), live);
    platform::ReleaseDC(paint);
}

TEST(KGdi, FailuresRaiseTheirMessages) {
    platform::HeadlessWindowBackend backend;
    ExpectThrows([&] { KDeviceContext context(&backend, 12345); }, "Could not create device context for a window.", 0);
    KDeviceContext empty;
    KDeviceContext memory;
    ExpectThrows([&] { memory.CreateCompatible(empty); }, "Could not create a compatible device context.", 0);
    KGdiBitmap none(nullptr);
    KDeviceContext screen(&backend, 0);
    memory.CreateCompatible(screen);
    ExpectThrows([&] { memory.Select(none); }, "Specified GDI object is not initialized.", 0);
    ExpectThrows([&] { memory.Deselect(none); }, "Specified GDI object is not initialized.", 0);
    ExpectThrows([&] { memory.BitBlt(0, 0, 1, 1, screen, 0, 0, platform::kSrcCopy); }, "GDI operation error.",
                 KException::GraphicsDevice);
}

TEST(KGdi, SystemBitmapOfTheSameSizeKeepsItsMemory) {
    KBitmap bitmap;
    bitmap.CreateSystem(KSize{8, 6});
    ASSERT_NE(bitmap.SystemBitmap(), nullptr);
    bitmap.PixelAt(3, 2) = KColor(0x12345678);
    const KColor* memory = bitmap.Pixels();
    bitmap.CreateSystem(KSize{8, 6});
    EXPECT_EQ(bitmap.Pixels(), memory);
    EXPECT_EQ(bitmap.PixelAt(3, 2).argb, 0x12345678u);
    bitmap.CreateSystem(KSize{0, 10});
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.SystemBitmap(), nullptr);
}

TEST(KGdi, SnapshotIsACopyAndGoesWithTheBitmap) {
    const int32_t live = platform::GdiLiveObjectCount();
    {
        KBitmap bitmap(KSize{3, 2});
        bitmap.Fill(KColor(0xFF102030));
        bitmap.CreateSystemBitmap();
        auto* snapshot = static_cast<KGdiBitmap*>(bitmap.SystemBitmap());
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(platform::GdiLiveObjectCount(), live + 1);
        const auto* copied = static_cast<const KColor*>(platform::GetObjectBits(snapshot->Object()));
        EXPECT_EQ(copied[5].argb, 0xFF102030u);
        EXPECT_NE(copied, bitmap.Pixels());
        bitmap.PixelAt(0, 0) = KColor(0);  // the bitmap's own storage stays in use
        EXPECT_EQ(copied[0].argb, 0xFF102030u);
        bitmap.Release();
        EXPECT_EQ(platform::GdiLiveObjectCount(), live);
        bitmap.Resize(KSize{2, 2});
        bitmap.CreateSystemBitmap();
    }
    EXPECT_EQ(platform::GdiLiveObjectCount(), live);
}

TEST(KGdi, PalettizedSystemBitmapAndPremultipliedAlpha) {
    KColor palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = KColor(0xFF000000u | static_cast<uint32_t>(i));
    KBitmap indexed;
    indexed.CreateSystemPalettized(KSize{5, 3}, palette);
    ASSERT_TRUE(indexed.IsPalettized());
    EXPECT_EQ(indexed.Palette()[7].argb, 0xFF000007u);
    indexed.IndexRow(2)[4] = 9;
    indexed.CreateSystemBitmap();  // its rows live in the system bitmap already: kept
    EXPECT_EQ(indexed.IndexRow(2)[4], 9);

    KBitmap bitmap(KSize{1, 1});
    bitmap.PixelAt(0, 0) = KColor::FromArgb(128, 50, 100, 200);
    bitmap.CreateAlphaSystemBitmap();
    auto* alpha = static_cast<KGdiBitmap*>(bitmap.AlphaSystemBitmap());
    ASSERT_NE(alpha, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(platform::GetObjectBits(alpha->Object()));
    EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{100, 50, 25, 128}));
}

TEST(KGdi, WindowPaintSequenceShowsTheBackBuffer) {
    platform::HeadlessWindowBackend backend;
    const platform::NativeWindow window = MakeWindow(backend, 6, 4);
    KBitmap back;
    back.CreateSystem(KSize{6, 4});
    back.Fill(KColor(0xFF00FF00));
    back.PixelAt(5, 3) = KColor(0xFFFF0000);
    const int32_t live = platform::GdiLiveContextCount();
    platform::GdiContext* paint = platform::GetWindowDC(&backend, window);
    {
        KDeviceContext target = KDeviceContext::Borrow(paint);
        KDeviceContext memory;
        memory.CreateCompatible(target);
        auto& system = *static_cast<KGdiBitmap*>(back.SystemBitmap());
        memory.Select(system);
        target.BitBlt(0, 0, 6, 4, memory, 0, 0, platform::kSrcCopy);
        memory.Deselect(system);
    }
    platform::ReleaseDC(paint);
    EXPECT_EQ(platform::GdiLiveContextCount(), live);
    std::vector<uint32_t> shown;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(platform::ReadWindowPixels(backend, window, shown, width, height));
    ASSERT_EQ(shown.size(), 24u);
    EXPECT_EQ(shown[0], 0xFF00FF00u);
    EXPECT_EQ(shown[23], 0xFFFF0000u);
}

TEST(KGdi, FocusRectOutlinesTheInclusiveRectangle) {
    KBitmap surface;
    surface.CreateSystem(KSize{12, 12});
    surface.Fill(KColor(0xFF000000));
    KDeviceContext screen(nullptr, 0);
    KDeviceContext memory;
    memory.CreateCompatible(screen);
    auto& system = *static_cast<KGdiBitmap*>(surface.SystemBitmap());
    memory.Select(system);
    memory.DrawFocusRect(0, 0, 9, 9);
    int32_t outline = 0;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            const bool edge = x <= 9 && y <= 9 && (x == 0 || y == 0 || x == 9 || y == 9);
            EXPECT_EQ(surface.PixelAt(x, y).argb, edge ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
            outline += edge;
        }
    EXPECT_EQ(outline, 36);
    memory.DrawFocusRect(0, 0, 9, 9);  // drawn twice: gone
    EXPECT_EQ(surface.PixelAt(9, 9).argb, 0xFF000000u);
    memory.Deselect(system);
}

}  // namespace
