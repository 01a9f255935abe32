#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/colors/KColorHSV.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The colours an operation on colours works on: the pixels of a 32-bit
// bitmap or the palette of a palettized one.
template <typename Operation>
void ForEachBitmapColour(KBitmap& bitmap, Operation op) {
    KColor* first = bitmap.IsPalettized() ? bitmap.Palette() : bitmap.Pixels();
    if (first == nullptr) return;
    const int64_t count = bitmap.IsPalettized() ? KBitmap::kPaletteSize : bitmap.PixelCount();
    for (int64_t i = 0; i < count; ++i) op(first[i]);
}

// Division by the alpha sum of a 2 x 2 block (1 .. 1020) as a product: for
// every numerator a block can make (at most 4 x 255 x 255) it gives the
// integer quotient exactly, without a division per channel.
struct KAlphaSumDivisors {
    uint64_t by[4 * 255 + 1] = {};
    KAlphaSumDivisors() {
        for (uint32_t d = 1; d <= 4 * 255; ++d) by[d] = (uint64_t{1} << 32) / d + 1;
    }
    uint32_t Divide(uint32_t c, uint32_t sum) const { return static_cast<uint32_t>((c * by[sum]) >> 32); }
};

const KAlphaSumDivisors& AlphaSumDivisors() {
    static const KAlphaSumDivisors divisors;
    return divisors;
}

// Row y of target, the half of source's rows 2y and 2y + 1.
void HalveRow(const KBitmap& source, KBitmap& target, int32_t y, const KAlphaSumDivisors& divisors) {
    const int32_t w = target.Width();
    const KColor* r0 = source.Row(2 * y);
    const KColor* r1 = source.Row(2 * y + 1);
    KColor* out = target.Row(y);
    for (int32_t x = 0; x < w; ++x) {
        const KColor p[4] = {r0[2 * x], r0[2 * x + 1], r1[2 * x], r1[2 * x + 1]};
        const uint32_t sum = p[0].Alpha() + p[1].Alpha() + p[2].Alpha() + p[3].Alpha();
        if (sum == 4 * 255) {
            uint32_t out32 = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t c = 0;
                for (const KColor& q : p) c += (q.argb >> shift) & 0xFF;
                out32 |= (c >> 2) << shift;
            }
            out[x] = KColor(out32);
        } else if (sum == 0) {
            out[x] = KColor(p[0].argb & 0x00FFFFFFu);
        } else {
            uint32_t out32 = (sum >> 2) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t c = 0;
                for (const KColor& q : p) c += ((q.argb >> shift) & 0xFF) * q.Alpha();
                out32 |= divisors.Divide(c, sum) << shift;
            }
            out[x] = KColor(out32);
        }
    }
}

}  // namespace

void KBitmap::FlipVertical() {
    const int32_t w = Width(), h = Height();
    if (palettized_ && indices_ != nullptr) {
        std::vector<uint8_t> row(static_cast<size_t>(w));
        for (int32_t i = 0; i < h / 2; ++i) {
            std::memcpy(row.data(), IndexRow(i), row.size());
            std::memcpy(IndexRow(i), IndexRow(h - 1 - i), row.size());
            std::memcpy(IndexRow(h - 1 - i), row.data(), row.size());
        }
    } else if (pixels_ != nullptr) {
        for (int32_t i = 0; i < h / 2; ++i) std::swap_ranges(Row(i), Row(i) + w, Row(h - 1 - i));
    }
    SetChanged();
}

void KBitmap::Rotate90() {
    const int32_t w = Width(), h = Height();
    if (IsEmpty()) {
        SetChanged();
        return;
    }
    KBitmap turned;
    if (palettized_) {
        turned.ResizePalettized({h, w});
        std::copy(palette_.get(), palette_.get() + kPaletteSize, turned.palette_.get());
        for (int32_t y = 0; y < w; ++y)
            for (int32_t x = 0; x < h; ++x) turned.IndexRow(y)[x] = IndexRow(h - 1 - x)[y];
    } else if (pixels_ != nullptr) {
        turned.Resize({h, w});
        for (int32_t y = 0; y < w; ++y)
            for (int32_t x = 0; x < h; ++x) turned.Row(y)[x] = Row(h - 1 - x)[y];
    }
    TakeStorage(turned);
    SetChanged();
}

void KBitmap::Invert() {
    ForEachBitmapColour(*this, [](KColor& c) { c.argb ^= 0x00FFFFFFu; });
    SetChanged();
}

void KBitmap::InvertValue() {
    ForEachBitmapColour(*this, [](KColor& c) {
        const uint32_t m = std::max({c.Red(), c.Green(), c.Blue()});
        if (m == 0) {
            c.argb |= 0x00FFFFFFu;
            return;
        }
        c.SetRed(static_cast<uint8_t>(c.Red() * (255 - m) / m));
        c.SetGreen(static_cast<uint8_t>(c.Green() * (255 - m) / m));
        c.SetBlue(static_cast<uint8_t>(c.Blue() * (255 - m) / m));
    });
    SetChanged();
}

void KBitmap::AdjustSaturation(int32_t offset, float factor) {
    ForEachBitmapColour(*this, [offset, factor](KColor& c) {
        uint8_t h, s, v;
        ColorToHSV(c, h, s, v);
        const float scaled = std::trunc(static_cast<float>(s) * factor);
        int64_t n = offset;
        if (scaled >= -4294967296.0f && scaled <= 4294967296.0f) n += static_cast<int64_t>(scaled);
        HSVToColor(c, h, static_cast<uint8_t>(std::clamp<int64_t>(n, 0, 255)), v);
    });
    SetChanged();
}

void KBitmap::Rescale(KSize size, int32_t filter) {
    if (size == Size()) return;
    KBitmap resampled;
    resampled.ResampleFrom(*this, size, filter);
    TakeStorage(resampled);
    SetChanged();
}

void KBitmap::ResampleFrom(const KBitmap& source, KSize size, int32_t filter) {
    if (&source == this) {
        const KBitmap copy(source);
        ResampleFrom(copy, size, filter);
        return;
    }
    if (size == source.Size()) {
        Release();
        CopyFrom(source);
    } else if (size.width == source.Width() / 2 && size.height == source.Height() / 2) {
        HalveFrom(source);
    } else {
        Resize(size);
        if (size.width > source.Width() && (filter == 0 || filter == 1)) filter = 1;
        const KBitmap* from = &source;
        KBitmap trueColour;
        if (source.IsPalettized()) {
            trueColour.Assign(source);
            trueColour.ConvertToTrueColor();
            from = &trueColour;
        }
        KRect all = Bounds();
        StretchCopy(all, *from, 0.0f, 0.0f, static_cast<float>(from->Width() - 1),
                    static_cast<float>(from->Height() - 1), KColor(0xFF000000u), filter);
    }
    SetChanged();
}

void KBitmap::HalveFrom(const KBitmap& source) {
    if (&source == this) {
        const KBitmap copy(source);
        HalveFrom(copy);
        return;
    }
    const int32_t w = source.Width() / 2, h = source.Height() / 2;
    if (w < 1 || h < 1 || (source.pixels_ == nullptr && source.indices_ == nullptr)) {
        Release();
        SetChanged();
        return;
    }
    if (source.palettized_) {
        ResizePalettized({w, h});
        std::copy(source.palette_.get(), source.palette_.get() + kPaletteSize, palette_.get());
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* in = source.IndexRow(2 * y);
            uint8_t* out = IndexRow(y);
            for (int32_t x = 0; x < w; ++x) out[x] = in[2 * x];
        }
        SetChanged();
        return;
    }
    Resize({w, h});
    const KAlphaSumDivisors& divisors = AlphaSumDivisors();
    auto halveRows = [&](int32_t from, int32_t to) {
        for (int32_t y = from; y < to; ++y) HalveRow(source, *this, y, divisors);
    };
    // A large picture (an editor's filmstrips and background, on its first
    // open) is halved in bands on a few threads: each output row depends
    // only on its two source rows, so the result is the same.
    constexpr int64_t kPixelsPerThread = 1 << 16;
    const int32_t threads = static_cast<int32_t>(std::clamp<int64_t>(int64_t{w} * h / kPixelsPerThread, 1, 4));
    const int32_t band = (h + threads - 1) / threads;
    std::vector<std::thread> workers;
    int32_t started = 1;  // band 0 is this thread's
    for (; started < threads; ++started) {
        try {
            workers.emplace_back(halveRows, std::min(h, started * band), std::min(h, (started + 1) * band));
        } catch (const std::system_error&) {
            break;  // no thread to be had: the rest is halved here
        }
    }
    halveRows(0, std::min(h, band));
    halveRows(std::min(h, started * band), h);
    for (std::thread& worker : workers) worker.join();
    SetChanged();
}

void KBitmap::BleedIntoTransparent() {
    if (palettized_ || pixels_ == nullptr) return;
    constexpr uint32_t kMarker = 0x00FF0000u;
    const int32_t w = Width(), h = Height();
    const int64_t count = PixelCount();
    for (int64_t i = 0; i < count; ++i)
        if (pixels_[i].Alpha() == 0) pixels_[i] = KColor(kMarker);

    std::vector<int64_t> work;
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y) {
            KColor& p = PixelAt(x, y);
            if (p.Alpha() != 0) continue;
            uint32_t best = 0;
            const KColor* winner = nullptr;
            for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
                if (nx < 0 || nx >= w) continue;
                for (int32_t ny = y - 1; ny <= y + 1; ++ny) {
                    if (ny < 0 || ny >= h) continue;
                    const KColor& n = PixelAt(nx, ny);
                    if (n.Alpha() > best) {
                        best = n.Alpha();
                        winner = &n;
                    }
                }
            }
            if (winner == nullptr) continue;
            KColor rgb = *winner;
            // The marker's colour would read as unreached.
            if ((rgb.argb & 0x00FFFFFFu) == kMarker) rgb.SetRed(254);
            p.SetRgb(rgb);
            work.push_back(int64_t{y} * w + x);
        }
    }
    for (size_t i = 0; i < work.size() && static_cast<int64_t>(i) < count; ++i) {
        const int32_t x = static_cast<int32_t>(work[i] % w), y = static_cast<int32_t>(work[i] / w);
        const KColor value = pixels_[work[i]];
        const int32_t dx[4] = {-1, 1, -1, 1}, dy[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const int32_t nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || nx >= w || ny < 0 || ny >= h) continue;
            KColor& n = PixelAt(nx, ny);
            if (n.argb != kMarker) continue;
            n = value;
            work.push_back(int64_t{ny} * w + nx);
        }
    }
}
