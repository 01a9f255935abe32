#pragma once
// KAlphaMask: an 8-bit coverage image, one byte per pixel (0 uncovered, 255
// fully covered), rows without padding. Glyphs, the style's icons and
// rendered text are masks; drawers paint a colour through them.
//
// A mask reads from its stream form (all integers little-endian):
//   0  "MASK"   4  i32 width   8  i32 height   12, 16  reserved (ignored)
//   20 width x height coverage bytes, top row first
// optionally packed as one zlib stream. It can make a coloured KBitmap of
// itself, cached for the last colour asked.
//
// The stream is outside input: a bad magic, a negative or oversized size and
// a short read are a KException and leave the mask empty (a bad magic or
// short header leaves it unchanged).
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/bitmaps/KImageBase.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/masks/KSpanList.h"

#include <cstdint>
#include <memory>

class KStream;

class KAlphaMask : public KImageBase {
public:
    // The largest mask read from a stream: 64 Mi pixels.
    static constexpr int64_t kMaxStreamPixels = int64_t{1} << 26;

    KAlphaMask() = default;
    ~KAlphaMask() override;

    // Frees the coverage, the span list, the coloured bitmap and the
    // texture; size 0 x 0, clip (0, 0, -1, -1). The cached colour is kept.
    void Release();
    // Release, then width x height uninitialised coverage bytes with the full
    // clip. Does not set the changed flag. Too many pixels: std::bad_alloc.
    void Create(KSize size);
    // Every coverage byte becomes value; the span list and the coloured
    // bitmap are dropped. Does not set the changed flag.
    void Fill(uint8_t value);
    // The covered runs (null when the mask has none): with a list, the
    // software drawer paints only the pixels of its runs. The mask owns it;
    // whoever writes coverage outside the runs drops it (SetSpans(nullptr)).
    const KSpanList* Spans() const { return spans_.get(); }
    void SetSpans(std::unique_ptr<KSpanList> spans) { spans_ = std::move(spans); }
    // Reads the stream form; throws KException on bad content.
    void Read(KStream& stream);
    // Reads a mask from memory. When packed, the block is inflated first and,
    // should that fail with a KException, read again as an unpacked mask.
    void LoadFromMemory(const void* data, int32_t size, bool packed);
    // A bitmap of the mask's size: colour's blue, green, red with alpha
    // ((colour alpha + 1) x coverage) >> 8. The mask keeps it until the next
    // call with another colour, Fill, Release or its destruction.
    const KBitmap& GetColoredBitmap(KColor colour);

    // This mask becomes source resampled to size (an exact copy at the same
    // size; else a stretch with filter 0 nearest, 1 or 2 bilinear; enlarging
    // never samples nearest). Sets the changed flag.
    void ResampleFrom(const KAlphaMask& source, KSize size, int32_t filter);
    // Resamples in place; nothing at the current size.
    void Rescale(KSize size, int32_t filter);
    // The mask form of KBitmap::StretchCopy: the same clipping and mapping;
    // each written byte is ((sample + 1) x alpha) >> 8, overwriting.
    void StretchCopy(KRect& dest, const KAlphaMask& source, float sourceLeft, float sourceTop, float sourceRight,
                     float sourceBottom, uint8_t alpha, int32_t filter);

    // Adds source's coverage into this mask: dest is clipped in place as for a
    // one-to-one copy from (sourceX, sourceY), and every byte d of dest
    // becomes min(255, d + (((scale + 1) x v) >> 8)), v the source byte (or
    // 255 - v when inverted).
    void AddMask(KRect& dest, const KAlphaMask& source, int32_t sourceX, int32_t sourceY, uint8_t scale, bool invert);
    // The mask turned a quarter turn into target: counter-clockwise (the left
    // column becomes the bottom row; text reads upward) or clockwise (the top
    // row becomes the right column). An empty mask gives an empty target.
    void CopyRotatedLeft(KAlphaMask& target) const;
    void CopyRotatedRight(KAlphaMask& target) const;

    uint8_t* Coverage() { return coverage_.get(); }
    const uint8_t* Coverage() const { return coverage_.get(); }
    uint8_t* Row(int32_t y) { return coverage_.get() + int64_t{y} * Width(); }
    const uint8_t* Row(int32_t y) const { return coverage_.get() + int64_t{y} * Width(); }
    uint8_t At(int32_t x, int32_t y) const { return Row(y)[x]; }
    int32_t CachedColor() const { return cachedColor_; }

private:
    uint8_t Sample(float x, float y, int32_t filter) const;

    std::unique_ptr<uint8_t[]> coverage_;
    std::unique_ptr<KSpanList> spans_;
    std::unique_ptr<KBitmap> coloured_;
    int32_t cachedColor_ = -1;
};
