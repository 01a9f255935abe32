#include "gui/drawing/bitmaps/KBitmap.h"

#include "gui/drawing/bitmaps/KBlitClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

KSystemBitmap::~KSystemBitmap() = default;

KBitmap::KBitmap() = default;

KBitmap::KBitmap(KSize size) { Resize(size); }

KBitmap::KBitmap(const KBitmap& other) : KImageBase() {
    CopyFrom(other);
    SetChanged();
}

KBitmap& KBitmap::operator=(const KBitmap& other) {
    if (this != &other) Assign(other);
    return *this;
}

KBitmap::~KBitmap() { Release(); }

int64_t KBitmap::CheckedPixelCount(KSize size) {
    const int64_t count = int64_t{size.width} * size.height;
    if (count > kMaxPixels) throw std::bad_alloc();
    return count;
}

void KBitmap::Release() {
    alphaSystem_.reset();
    system_.reset();
    ownedPixels_.reset();
    pixels_ = nullptr;
    palette_.reset();
    ownedIndices_.reset();
    indices_ = nullptr;
    DestroyTexture();
    palettized_ = false;
    ResetSize();
}

void KBitmap::Resize(KSize size) {
    if (size == Size() && !palettized_ && pixels_ != nullptr) {
        SetChanged();
        return;
    }
    Release();
    if (size.width <= 0 || size.height <= 0) return;
    const int64_t count = CheckedPixelCount(size);
    ownedPixels_ = std::make_unique_for_overwrite<KColor[]>(static_cast<size_t>(count));
    pixels_ = ownedPixels_.get();
    std::memset(static_cast<void*>(pixels_), 0xFF, static_cast<size_t>(count) * sizeof(KColor));
    SetSizeAndFullClip(size.width, size.height);
    SetChanged();
}

void KBitmap::ResizePalettized(KSize size) {
    if (palettized_ && size == Size()) {
        SetChanged();
        return;
    }
    Release();
    if (size.width < 1 || size.height < 1) return;
    const int64_t count = CheckedPixelCount(size);
    palette_ = std::make_unique_for_overwrite<KColor[]>(kPaletteSize);
    ownedIndices_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(count));
    indices_ = ownedIndices_.get();
    palettized_ = true;
    SetSizeAndFullClip(size.width, size.height);
    SetChanged();
}

void KBitmap::CopyFrom(const KBitmap& other) {
    // The caller released this bitmap; whatever companions it still points to
    // are forgotten, never shared with other.
    system_.reset();
    alphaSystem_.reset();
    DestroyTexture();
    ownedPixels_.reset();
    pixels_ = nullptr;
    palette_.reset();
    ownedIndices_.reset();
    indices_ = nullptr;
    palettized_ = false;
    ResetSize();
    if (other.IsEmpty()) {
        SetChanged();
        return;
    }
    const int64_t count = other.PixelCount();
    if (other.palettized_) {
        palette_ = std::make_unique_for_overwrite<KColor[]>(kPaletteSize);
        std::copy(other.palette_.get(), other.palette_.get() + kPaletteSize, palette_.get());
        ownedIndices_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(count));
        indices_ = ownedIndices_.get();
        std::memcpy(indices_, other.indices_, static_cast<size_t>(count));
        palettized_ = true;
    } else if (other.pixels_ != nullptr) {
        ownedPixels_ = std::make_unique_for_overwrite<KColor[]>(static_cast<size_t>(count));
        pixels_ = ownedPixels_.get();
        std::memcpy(static_cast<void*>(pixels_), other.pixels_, static_cast<size_t>(count) * sizeof(KColor));
    } else {
        // A header without storage (an image that knows only its size).
        SetChanged();
        return;
    }
    SetSizeAndFullClip(other.Width(), other.Height());
    SetChanged();
}

void KBitmap::Assign(const KBitmap& other) {
    if (this == &other) return;
    Release();
    CopyFrom(other);
}

void KBitmap::Fill(KColor colour) {
    if (palettized_)
        std::fill(palette_.get(), palette_.get() + kPaletteSize, colour);
    else if (pixels_ != nullptr)
        std::fill(pixels_, pixels_ + PixelCount(), colour);
    SetChanged();
}

void KBitmap::SetAlpha(uint8_t alpha) {
    KColor* first = palettized_ ? palette_.get() : pixels_;
    const int64_t count = palettized_ ? kPaletteSize : (pixels_ ? PixelCount() : 0);
    for (int64_t i = 0; i < count; ++i) first[i].SetAlpha(alpha);
    SetChanged();
}

void KBitmap::ConvertToTrueColor() {
    if (!palettized_ || IsEmpty()) return;
    const int64_t count = PixelCount();
    auto pixels = std::make_unique_for_overwrite<KColor[]>(static_cast<size_t>(count));
    const KColor* palette = palette_.get();
    for (int64_t i = 0; i < count; ++i) pixels[i] = palette[indices_[i]];
    const int32_t w = Width(), h = Height();
    Release();
    ownedPixels_ = std::move(pixels);
    pixels_ = ownedPixels_.get();
    SetSizeAndFullClip(w, h);
    SetChanged();
}

void KBitmap::SetClip(const KRect& rect) {
    SetClipRect({std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, Width() - 1),
                 std::min(rect.bottom, Height() - 1)});
    if (system_) system_->SetClip(rect);
}

bool KBitmap::IntersectClip(KRect& rect) const {
    const KRect& clip = Clip();
    rect.left = std::max(rect.left, clip.left);
    rect.top = std::max(rect.top, clip.top);
    rect.right = std::min(rect.right, clip.right);
    rect.bottom = std::min(rect.bottom, clip.bottom);
    return rect.IsEmpty();
}

bool KBitmap::ClipBlitRect(KRect& dest, const KBitmap& source, KPoint& sourcePosition) const {
    return ClipBlit(dest, Clip(), source.Size(), sourcePosition);
}

namespace {

// The integer cell of a coordinate: truncated toward zero, 0 when negative,
// NaN or beyond an i32; at most size - 2 when the image is at least 2 wide.
int32_t BilinearCell(float v, int32_t size) {
    int32_t c = 0;
    if (v >= 0.0f && v < 2147483648.0f) c = static_cast<int32_t>(v);
    if (size >= 2) {
        if (c >= size - 1) c = size - 2;
    } else {
        c = 0;
    }
    return c;
}

uint32_t BilinearWeight(float v, int32_t cell) {
    const float w = std::nearbyint(255.0f * (v - static_cast<float>(cell)));
    if (!(w > 0.0f)) return 0;  // NaN too
    if (w >= 255.0f) return 255;
    return static_cast<uint32_t>(w);
}

// Channel by channel: weight 0 takes a exactly, 255 takes b exactly.
uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t w) {
    if (w == 0) return a;
    if (w == 255) return b;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= (((cb * w + ca * (255 - w)) >> 8) & 0xFF) << shift;
    }
    return out;
}

float CubicChannel(float p0, float p1, float p2, float p3, float t) {
    return ((((-5.0f * p1 - p3 + (p3 - p0 + (p1 - p2) * 3.0f) * t) * 0.5f + 2.0f * p2 + p0) * t + (p2 - p0) * 0.5f) *
                t +
            p1);
}

int32_t ClampTruncate(float v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 255.0f) return 255;
    return static_cast<int32_t>(v);
}

int32_t TruncCell(float v) {
    if (v > -2147483648.0f && v < 2147483648.0f) return static_cast<int32_t>(v);
    return 0;
}

float Fraction(float v, int32_t cell) {
    const float t = v - static_cast<float>(cell);
    if (!(t >= 0.0f)) return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

}  // namespace

KColor KBitmap::GetPixelBilinear(float x, float y) const {
    if (pixels_ == nullptr || IsEmpty()) return KColor();
    const int32_t w = Width(), h = Height();
    const int32_t c = BilinearCell(x, w), r = BilinearCell(y, h);
    const uint32_t wx = w >= 2 ? BilinearWeight(x, c) : 0;
    const uint32_t wy = h >= 2 ? BilinearWeight(y, r) : 0;
    const KColor* row0 = Row(r);
    const KColor* row1 = h >= 2 ? Row(r + 1) : row0;
    const int32_t c1 = w >= 2 ? c + 1 : c;
    const uint32_t top = Lerp8(row0[c].argb, row0[c1].argb, wx);
    const uint32_t bottom = Lerp8(row1[c].argb, row1[c1].argb, wx);
    return KColor(Lerp8(top, bottom, wy));
}

KColor KBitmap::GetPixelBicubic(float x, float y) const {
    if (pixels_ == nullptr || IsEmpty()) return KColor();
    const int32_t w = Width(), h = Height();
    const int32_t c = TruncCell(x), r = TruncCell(y);
    const float t = Fraction(x, c), u = Fraction(y, r);
    int32_t cols[4], rows[4];
    for (int i = 0; i < 4; ++i) {
        cols[i] = static_cast<int32_t>(std::clamp<int64_t>(int64_t{c} - 1 + i, 0, w - 1));
        rows[i] = static_cast<int32_t>(std::clamp<int64_t>(int64_t{r} - 1 + i, 0, h - 1));
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float rowValue[4];
        for (int j = 0; j < 4; ++j) {
            const KColor* row = Row(rows[j]);
            float p[4];
            for (int i = 0; i < 4; ++i) p[i] = static_cast<float>((row[cols[i]].argb >> shift) & 0xFF);
            rowValue[j] = static_cast<float>(ClampTruncate(CubicChannel(p[0], p[1], p[2], p[3], t)));
        }
        const int32_t v = ClampTruncate(CubicChannel(rowValue[0], rowValue[1], rowValue[2], rowValue[3], u));
        out |= static_cast<uint32_t>(v) << shift;
    }
    return KColor(out);
}

void KBitmap::AdoptSystemPixels(std::unique_ptr<KSystemBitmap> system, KColor* pixels, KSize size) {
    Release();
    if (size.width <= 0 || size.height <= 0 || pixels == nullptr) return;
    CheckedPixelCount(size);
    system_ = std::move(system);
    pixels_ = pixels;
    SetSizeAndFullClip(size.width, size.height);
    SetChanged();
}

void KBitmap::AdoptSystemIndices(std::unique_ptr<KSystemBitmap> system, uint8_t* indices, KSize size,
                                 const KColor* palette) {
    Release();
    if (size.width < 1 || size.height < 1 || indices == nullptr) return;
    CheckedPixelCount(size);
    palette_ = std::make_unique_for_overwrite<KColor[]>(kPaletteSize);
    std::copy(palette, palette + kPaletteSize, palette_.get());
    system_ = std::move(system);
    indices_ = indices;
    palettized_ = true;
    SetSizeAndFullClip(size.width, size.height);
    SetChanged();
}

void KBitmap::SetSystemBitmap(std::unique_ptr<KSystemBitmap> system) {
    // Pixels in the old system bitmap's memory would go with it: only a
    // bitmap with storage of its own takes a snapshot system bitmap.
    if (system_ && !ownedPixels_ && !ownedIndices_) Release();
    system_ = std::move(system);
}

void KBitmap::TakeStorage(KBitmap& other) {
    Release();
    palettized_ = other.palettized_;
    ownedPixels_ = std::move(other.ownedPixels_);
    pixels_ = other.pixels_;
    palette_ = std::move(other.palette_);
    ownedIndices_ = std::move(other.ownedIndices_);
    indices_ = other.indices_;
    system_ = std::move(other.system_);
    alphaSystem_ = std::move(other.alphaSystem_);
    const int32_t w = other.Width(), h = other.Height();
    other.pixels_ = nullptr;
    other.indices_ = nullptr;
    other.Release();
    if (w > 0 && h > 0) SetSizeAndFullClip(w, h);
}
