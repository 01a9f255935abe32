#pragma once
// KBitmap: the framework's in-memory image. Either 32-bit (width x height
// KColor pixels, row-major, top row first, rows without padding, so a pixel's
// bytes are blue, green, red, alpha) or palettized (256 KColor palette entries
// and one index byte per pixel, rows without padding). Image loaders make
// palettized bitmaps; drawing code converts them first (ConvertToTrueColor).
//
// Every operation that alters pixels or size sets the changed flag (the
// exceptions are noted); every bitmap that is copied, filled or painted keeps
// its clip inside (0, 0, width - 1, height - 1). A bitmap has no lock: its
// holder serialises access. Allocation failure (and a pixel count above
// kMaxPixels) throws std::bad_alloc and leaves the bitmap released.
//
// A copy always owns its pixels: it never shares storage, a system bitmap or
// a texture with its source.
#include "gui/drawing/bitmaps/KImageBase.h"
#include "gui/drawing/bitmaps/KSystemBitmap.h"
#include "gui/drawing/colors/KColor.h"

#include <cstdint>
#include <memory>

class KBitmap : public KImageBase {
public:
    // The most pixels a bitmap holds (1 GiB of 32-bit pixels); more is
    // treated as an allocation failure.
    static constexpr int64_t kMaxPixels = int64_t{1} << 28;
    static constexpr int32_t kPaletteSize = 256;

    // An empty bitmap: 0 x 0, clip (0, 0, -1, -1).
    KBitmap();
    // Resize(size): opaque white pixels.
    explicit KBitmap(KSize size);
    // A copy as CopyFrom makes it.
    KBitmap(const KBitmap& other);
    // Assign(other).
    KBitmap& operator=(const KBitmap& other);
    ~KBitmap() override;

    // Size 0 x 0 and clip (0, 0, -1, -1) and nothing else: for holders that
    // start the header themselves. Storage is not freed.
    void ResetBounds() { ResetSize(); }
    // Frees the pixels, the palette, the system bitmaps and the texture and
    // leaves an empty 32-bit bitmap. The attachment slots stay.
    void Release();
    // The same size of a 32-bit bitmap keeps pixels and clip (the changed flag
    // is set); otherwise released, and for a positive size new opaque white
    // (0xFFFFFFFF) pixels with the full clip. A width or height of 0 or less
    // leaves the bitmap empty without setting the changed flag.
    void Resize(KSize size);
    // Palettized at size: palette and indices are not initialised. The same
    // size of a palettized bitmap only sets the changed flag.
    void ResizePalettized(KSize size);
    // Makes this bitmap a copy of other with storage of its own (the caller
    // has released it). The copy has the full clip, the changed flag, and
    // neither system bitmap nor texture.
    virtual void CopyFrom(const KBitmap& other);
    // Release, then CopyFrom (through the virtual call).
    void Assign(const KBitmap& other);
    // Decodes a KIMG image held in memory (read in place, not copied); the
    // reader's KException passes on.
    void LoadFromMemory(const void* data, int32_t size);

    // Every pixel (the 256 palette entries of a palettized bitmap) becomes colour.
    void Fill(KColor colour);
    // The alpha of every pixel (palette entry) becomes alpha.
    void SetAlpha(uint8_t alpha);
    // A palettized bitmap becomes 32-bit, pixel i the palette entry of index
    // i, with the full clip. Nothing (not even the changed flag) for a 32-bit
    // or empty bitmap.
    void ConvertToTrueColor();

    // The clip becomes rect limited to the bitmap; a system bitmap gets rect
    // as given.
    void SetClip(const KRect& rect);
    // Limits rect to the clip; true when nothing remains.
    bool IntersectClip(KRect& rect) const;
    // Prepares copying source from sourcePosition into dest (dest's size is
    // the copy's size): dest and the position are clipped to this bitmap's
    // clip and to the source's pixels. True when nothing is to be drawn.
    bool ClipBlitRect(KRect& dest, const KBitmap& source, KPoint& sourcePosition) const;

    // The colour sampled at a fractional position of a 32-bit bitmap, x in
    // [0, width - 1] and y in [0, height - 1]. Bilinear: 8-bit weights, every
    // channel (alpha too) interpolated on its own. Bicubic: separable
    // Catmull-Rom in single precision, clamped to 0..255. Positions outside
    // (or NaN) are clamped to the edge pixels; an empty bitmap gives 0.
    KColor GetPixelBilinear(float x, float y) const;
    KColor GetPixelBicubic(float x, float y) const;

    // Whole-bitmap operations (KBitmapTransforms.cpp); each sets the changed
    // flag. They work on 32-bit bitmaps; where stated, a palettized bitmap's
    // palette or index rows instead.

    // Exchanges row i with row height - 1 - i (index rows when palettized).
    void FlipVertical();
    // A quarter turn clockwise: new pixel (x, y) is old (y, height - 1 - x).
    // The full clip afterwards; system bitmaps and texture are dropped.
    void Rotate90();
    // Blue, green and red become 255 minus their value (palette entries too).
    void Invert();
    // Inverts the brightness and keeps hue and saturation: with m the largest
    // of blue, green, red, each becomes c x (255 - m) / m; black becomes white.
    void InvertValue();
    // Saturation becomes offset + trunc(s x factor), clamped to 0..255.
    void AdjustSaturation(int32_t offset, float factor);
    // Gives fully transparent pixels the colour of visible neighbours, so that
    // filtering at shape edges does not pull in invisible colours. Alphas stay;
    // pixels no visible pixel reaches become 0x00FF0000. Not for palettized
    // bitmaps; does not set the changed flag.
    void BleedIntoTransparent();
    // Resamples to size in place (nothing when the size is the current one).
    void Rescale(KSize size, int32_t filter);
    // This bitmap becomes source resampled to size: an exact copy at the same
    // size, the 2 x 2 average at half size, else a stretch with the filter (0
    // nearest, 1 bilinear, 2 bicubic; enlarging never samples nearest).
    void ResampleFrom(const KBitmap& source, KSize size, int32_t filter);
    // This bitmap becomes source at half size (integer division): each pixel
    // the alpha-weighted average of a 2 x 2 block. A palettized source gives
    // the same palette with the index of each block's top-left pixel.
    void HalveFrom(const KBitmap& source);

    // Region copies and fills (KBitmapRegions.cpp): the destination rectangle
    // is clipped in place. Palettized bitmaps are left alone.

    // Copies source pixels (all four bytes) from sourcePosition into dest.
    void CopyRect(KRect& dest, const KBitmap& source, KPoint sourcePosition);
    // Blends the whole source in with its top-left corner at `at` (clipped
    // as CopyRect clips): a = ((source alpha + 1) x opacity) >> 8; a pixel of
    // a = 0 stays, a = 255 takes the source's blue, green and red, others
    // become (destination x (255 - a) + source x a) >> 8. The destination
    // alpha is never written.
    void BlendFrom(const KBitmap& source, KPoint at, uint8_t opacity);
    // Every pixel of rect (limited to the clip) becomes colour.
    void FillRect(KRect& rect, KColor colour);
    // Overlays colour on the pixels (x, min(y1, y2)) .. (x, max(y1, y2)) inside
    // the clip: the alpha grows, the colour blends by the colour's alpha.
    void OverlayVerticalLine(int32_t x, int32_t y1, int32_t y2, const KColor& colour);
    // Stretches the source rectangle (fractional, inclusive coordinates) onto
    // dest with the filter; each written pixel is the sample with alpha
    // ((sample alpha + 1) x colour alpha) >> 8, overwriting the destination.
    // A filter other than 0, 1, 2 draws nothing. Does not set the changed flag.
    void StretchCopy(KRect& dest, const KBitmap& source, float sourceLeft, float sourceTop, float sourceRight,
                     float sourceBottom, const KColor& colour, int32_t filter);
    // Maps dest (as given) linearly onto the source rectangle turned by angle
    // (radians) about its centre; only pixels whose source point lies inside
    // the source rectangle are written (bilinear, alpha scaled as above).
    // Clipping only limits which pixels are written. Does not set the changed flag.
    void RotatedCopy(KRect& dest, const KBitmap& source, float sourceLeft, float sourceTop, float sourceRight,
                     float sourceBottom, float angle, const KColor& colour);

    bool IsPalettized() const { return palettized_; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    int64_t PixelCount() const { return int64_t{Width()} * Height(); }

    // 32-bit pixels (null when empty or palettized).
    KColor* Pixels() { return pixels_; }
    const KColor* Pixels() const { return pixels_; }
    KColor* Row(int32_t y) { return pixels_ + int64_t{y} * Width(); }
    const KColor* Row(int32_t y) const { return pixels_ + int64_t{y} * Width(); }
    KColor& PixelAt(int32_t x, int32_t y) { return Row(y)[x]; }
    KColor PixelAt(int32_t x, int32_t y) const { return Row(y)[x]; }

    // The palette (256 entries) and index rows of a palettized bitmap, else null.
    KColor* Palette() { return palette_.get(); }
    const KColor* Palette() const { return palette_.get(); }
    uint8_t* Indices() { return indices_; }
    const uint8_t* Indices() const { return indices_; }
    uint8_t* IndexRow(int32_t y) { return indices_ + int64_t{y} * Width(); }
    const uint8_t* IndexRow(int32_t y) const { return indices_ + int64_t{y} * Width(); }

    // The system bitmaps of a bitmap shown without OpenGL (the platform's
    // bridge makes them).
    KSystemBitmap* SystemBitmap() const { return system_.get(); }
    KSystemBitmap* AlphaSystemBitmap() const { return alphaSystem_.get(); }
    // Releases the bitmap, then makes it a 32-bit bitmap of size whose pixels
    // are the system bitmap's memory (not initialised), with the full clip.
    void AdoptSystemPixels(std::unique_ptr<KSystemBitmap> system, KColor* pixels, KSize size);
    // Releases the bitmap, then makes it palettized at size with the palette
    // copied and its index rows in the system bitmap's memory.
    void AdoptSystemIndices(std::unique_ptr<KSystemBitmap> system, uint8_t* indices, KSize size, const KColor* palette);
    // A system bitmap that is a snapshot: the bitmap keeps its own storage.
    void SetSystemBitmap(std::unique_ptr<KSystemBitmap> system);
    void SetAlphaSystemBitmap(std::unique_ptr<KSystemBitmap> system) { alphaSystem_ = std::move(system); }

    // Through the platform's bitmap objects (gdi/KBitmapSystem.cpp); each
    // throws "Could not create system bitmap with direct access." (or "...
    // with alpha.") when the system gives no memory, leaving the bitmap
    // released.
    // A 32-bit bitmap whose pixels are a new system bitmap's memory (not
    // initialised); nothing when it already is 32-bit at that size.
    void CreateSystem(KSize size);
    // Palettized with its index rows in a new 8-bit system bitmap whose
    // colour table is the palette; only the changed flag at the same size.
    void CreateSystemPalettized(KSize size, const KColor* palette);
    // A system bitmap holding a copy of the pixels (a snapshot beside the
    // bitmap's own storage, freed with the bitmap). A bitmap whose pixels are
    // a system bitmap's memory already keeps it.
    virtual void CreateSystemBitmap();
    // A 32-bit system bitmap of the pixels with premultiplied colour
    // (c x a >> 8). Palettized bitmaps get none.
    virtual void CreateAlphaSystemBitmap();
    virtual void ReleaseAlphaSystemBitmap() { alphaSystem_.reset(); }

    // The last point of the software drawer's current line strip, integer
    // and floating-point; the first point of a strip sets it.
    KPoint linePosition;
    KPoint2D linePositionF;

    // Releases this bitmap and takes over other's storage, size and
    // palettized flag without copying; other is left empty. The clip becomes
    // the full bitmap.
    void TakeStorage(KBitmap& other);

private:
    // Width x height after the limit check (throws std::bad_alloc).
    static int64_t CheckedPixelCount(KSize size);

    bool palettized_ = false;
    std::unique_ptr<KColor[]> ownedPixels_;
    KColor* pixels_ = nullptr;
    std::unique_ptr<KColor[]> palette_;
    std::unique_ptr<uint8_t[]> ownedIndices_;
    uint8_t* indices_ = nullptr;
    std::unique_ptr<KSystemBitmap> system_;
    std::unique_ptr<KSystemBitmap> alphaSystem_;
};
