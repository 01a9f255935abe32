// The system bitmaps of a KBitmap: bitmap objects of the platform's bridge
// whose memory is the bitmap's pixels, or snapshots of them.
#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/gdi/KGdi.h"

#include <cstring>
#include <memory>

namespace {
[[noreturn]] void NoDirectAccess() { throw KException(KString("Could not create system bitmap with direct access.")); }

const uint32_t* PaletteWords(const KColor* palette) { return reinterpret_cast<const uint32_t*>(palette); }
}  // namespace

void KBitmap::CreateSystem(KSize size) {
    if (size == Size() && !palettized_ && pixels_ != nullptr) return;
    Release();
    if (size.width <= 0 || size.height <= 0) return;
    CheckedPixelCount(size);
    void* bits = nullptr;
    platform::GdiObject* object = platform::CreateDibSection(size.width, size.height, 32, nullptr, &bits);
    if (object == nullptr || bits == nullptr) {
        if (object) platform::DeleteObject(object);
        NoDirectAccess();
    }
    AdoptSystemPixels(std::make_unique<KGdiBitmap>(object), static_cast<KColor*>(bits), size);
}

void KBitmap::CreateSystemPalettized(KSize size, const KColor* palette) {
    if (palettized_ && size == Size()) {
        SetChanged();
        return;
    }
    Release();
    if (size.width < 1 || size.height < 1) return;
    CheckedPixelCount(size);
    void* bits = nullptr;
    platform::GdiObject* object = CreatePalettizedDIBSection(size.width, size.height, &bits, PaletteWords(palette));
    if (object == nullptr) NoDirectAccess();
    AdoptSystemIndices(std::make_unique<KGdiBitmap>(object), static_cast<uint8_t*>(bits), size, palette);
}

void KBitmap::CreateSystemBitmap() {
    if (IsEmpty()) return;
    // Pixels in the current system bitmap's memory: it already is the picture.
    if (system_ && !ownedPixels_ && !ownedIndices_) return;
    void* bits = nullptr;
    platform::GdiObject* object =
        palettized_ ? CreatePalettizedDIBSection(Width(), Height(), &bits, PaletteWords(palette_.get()))
                    : platform::CreateDibSection(Width(), Height(), 32, nullptr, &bits);
    if (object == nullptr || bits == nullptr) {
        if (object) platform::DeleteObject(object);
        NoDirectAccess();
    }
    int32_t width = 0, height = 0, stride = 0;
    platform::GetObjectSize(object, width, height, stride);
    auto* rows = static_cast<uint8_t*>(bits);
    if (palettized_) {
        for (int32_t y = 0; y < Height(); ++y)
            std::memcpy(rows + static_cast<int64_t>(y) * stride, IndexRow(y), static_cast<size_t>(Width()));
    } else {
        std::memcpy(rows, pixels_, static_cast<size_t>(PixelCount()) * sizeof(KColor));
    }
    SetSystemBitmap(std::make_unique<KGdiBitmap>(object));
}

void KBitmap::CreateAlphaSystemBitmap() {
    if (IsEmpty() || palettized_) return;
    void* bits = nullptr;
    platform::GdiObject* object = platform::CreateDibSection(Width(), Height(), 32, nullptr, &bits);
    if (object == nullptr || bits == nullptr) {
        if (object) platform::DeleteObject(object);
        throw KException(KString("Could not create system bitmap with alpha."));
    }
    auto* out = static_cast<KColor*>(bits);
    for (int64_t i = 0; i < PixelCount(); ++i) {
        const KColor p = pixels_[i];
        const uint32_t a = p.Alpha();
        out[i] = KColor::FromArgb(static_cast<uint8_t>(a), static_cast<uint8_t>(p.Red() * a >> 8),
                                  static_cast<uint8_t>(p.Green() * a >> 8), static_cast<uint8_t>(p.Blue() * a >> 8));
    }
    SetAlphaSystemBitmap(std::make_unique<KGdiBitmap>(object));
}
