// The software drawer's blits, masks and lines in every draw mode, compared
// bit for bit with a checked-in picture: one column per mode (1 to 26), one
// row per primitive (tiled, plain, mask, stretched, stretched with horizontal
// and vertical repeat, rotated, arc, lines), each cell drawn over a
// translucent gradient with its clip cut inside the cell: the checked-in
// picture "software_drawer_modes" (support/PictureCompare.h says how
// to make it anew).
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kCell = 24;
constexpr int32_t kRows = 8;

KBitmap Source() {
    KBitmap b(KSize{8, 8});
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            b.PixelAt(x, y) = KColor((uint32_t(40 + 30 * y) << 24) | (uint32_t(255 - 32 * x) << 16) |
                                     (uint32_t(32 * y) << 8) | uint32_t(16 * (x + y)));
    return b;
}

KBitmap Sheet() {
    KBitmap sheet(KSize{26 * kCell, kRows * kCell});
    for (int32_t y = 0; y < sheet.Height(); ++y)
        for (int32_t x = 0; x < sheet.Width(); ++x) {
            const uint32_t u = uint32_t(x % kCell) * 10, v = uint32_t(y % kCell) * 10;
            sheet.PixelAt(x, y) = KColor(((255 - v) << 24) | (u << 16) | (v << 8) | ((u + v) / 2));
        }
    KBitmap source = Source();
    KAlphaMask mask;
    mask.Create(KSize{20, 20});
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) mask.Row(y)[x] = static_cast<uint8_t>((x * 13 + y * 7) % 256);
    KDrawerToKBitmap drawer(&sheet);
    for (int32_t m = 1; m <= 26; ++m) {
        const auto mode = static_cast<KDrawMode>(m);
        for (int32_t row = 0; row < kRows; ++row) {
            const int32_t x0 = (m - 1) * kCell, y0 = row * kCell;
            drawer.SetClipRect(KRect{x0 + 1, y0 + 2, x0 + kCell - 2, y0 + kCell - 1});
            const KRect cell{x0 - 3, y0 - 1, x0 + kCell + 1, y0 + kCell - 3};
            const KRect all{0, 0, 7, 7};
            KRect block = cell;
            switch (row) {
            case 0: drawer.PatBlt(cell, &source, KRect{1, 2, 5, 6}, 200, mode); break;
            case 1: drawer.BitBlt(block, &source, KPoint{-2, 1}, 230, mode); break;
            case 2: drawer.AlphaMask(block, &mask, KPoint{-1, 2}, KColor(0xD0E08020), mode); break;
            case 3: drawer.StretchBlt(cell, &source, all, 220, mode); break;
            case 4: drawer.StretchBltH(cell, &source, KRect{0, 2, 7, 5}, 220, mode); break;
            case 5: drawer.StretchBltV(cell, &source, KRect{1, 0, 5, 7}, 220, mode); break;
            case 6: drawer.RotatedBlt(cell, &source, all, 0.6f, 240, mode); break;
            default:
                drawer.StretchBltArc(cell, &source, all, 0.8, 4.4, 240, mode);
                drawer.Line(KPoint{x0, y0 + 3}, KPoint{x0 + 23, y0 + 13}, KPen{KColor(0xE040C0F0), 1, mode});
                drawer.Line(KPoint{x0 + 20, y0}, KPoint{x0 + 4, y0 + 23}, KPen{KColor(0x9020F060), 1, mode});
                break;
            }
        }
    }
    return sheet;
}

TEST(KSoftwareDrawerPictures, EveryModeOfEveryWalkMatchesThePicture) {
    vexholt_test::ExpectMatchesPicture(Sheet(), "software_drawer_modes");
}

}  // namespace
