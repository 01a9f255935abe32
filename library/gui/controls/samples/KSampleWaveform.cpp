#include "gui/controls/samples/KSampleWaveform.h"

#include "core/errors/KException.h"
#include "io/audio/KAudioSample.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Mixes a new colour byte into an old one at strength a.
uint8_t MixByte(uint8_t old, uint8_t fresh, int32_t a) {
    const int32_t average = (old + fresh) / 2;
    if (a >= 255) return static_cast<uint8_t>(average);
    return static_cast<uint8_t>((old * (255 - a) + average * a) / 256);
}

// The blend of both primitives: an empty pixel takes the colour at strength
// a, others mix towards the average of old and new.
void BlendPixel(KColor& pixel, const KMarkedColour& c, int32_t a) {
    if (pixel.Alpha() == 0) {
        pixel = KColor::FromArgb(static_cast<uint8_t>(a), c.red, c.green, c.blue);
        return;
    }
    if (a <= 0) return;
    pixel.SetBlue(MixByte(pixel.Blue(), c.blue, a));
    pixel.SetGreen(MixByte(pixel.Green(), c.green, a));
    pixel.SetRed(MixByte(pixel.Red(), c.red, a));
}

void WeightedPixel(KBitmap& bitmap, int32_t x, int32_t y, const KMarkedColour& c, int32_t weight) {
    if (!bitmap.Clip().Contains(KPoint{x, y})) return;
    KColor& pixel = bitmap.PixelAt(x, y);
    BlendPixel(pixel, c, ((c.alpha + 1) * weight) / 256);
    pixel.SetAlpha(static_cast<uint8_t>(std::max<int32_t>(pixel.Alpha(), ((c.mark + 1) * weight) / 256)));
}

void ColumnPixel(KColor& pixel, const KMarkedColour& c) {
    BlendPixel(pixel, c, (c.alpha * 255 + 255) / 256);
    if (pixel.Alpha() < 241) pixel.SetAlpha(240);
}

KMarkedColour Record(uint32_t argb) {
    return KMarkedColour{static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb >> 16),
                         static_cast<uint8_t>(argb >> 24), 240};
}

struct Axis {
    double low;
    double high;
    int32_t size;
    // The pixel position of a plotted value along the value axis. Far
    // outside the bitmap it is held at +-32767, where the clipper's integer
    // arithmetic stays exact (the view of a deep zoom only).
    int32_t Position(double plotted) const {
        const double span = high - low;
        const double at = span != 0.0 ? (high - plotted) * size / span : 0.0;
        if (!(at > -32767.0)) return -32767;
        if (!(at < 32767.0)) return 32767;
        return static_cast<int32_t>(at);
    }
};

float FrameValue(const float* data, int32_t length, int64_t frame) {
    return frame >= 0 && frame < length ? data[frame] : 0.0f;
}

}  // namespace

double PlotSampleValue(double v, int32_t scaleMode) {
    switch (scaleMode) {
    case 1: return std::fabs(v);
    case 2: return v * v;
    case 3: return std::fabs(v) >= 9.99999974737875e-05 ? 1.0 + std::log(std::fabs(v)) * 0.10857362047581297 : 0.0;
    case 4: return std::fabs(v) >= 9.99999997475243e-07 ? 1.0 + std::log(std::fabs(v)) * 0.07238241365054197 : 0.0;
    default: return v;
    }
}

void DrawMarkedLine(KBitmap& bitmap, KPoint from, KPoint to, const KMarkedColour& colour) {
    KPoint a = from;
    KPoint b = to;
    if (!bitmap.Clip().ClipLine(a, b)) return;
    // The clipper orders the points by x; the walk keeps the line's own direction.
    if ((from.x > to.x) != (a.x > b.x) && a.x != b.x) std::swap(a, b);
    const int32_t dx = b.x - a.x;
    const int32_t dy = b.y - a.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int32_t major = xMajor ? std::abs(dx) : std::abs(dy);
    const int32_t minor = xMajor ? std::abs(dy) : std::abs(dx);
    const int32_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int32_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    int32_t x = a.x;
    int32_t y = a.y;
    int64_t error = -major;
    for (int32_t i = 0; i < major; ++i) {
        const int64_t c = std::llabs(((error + major) * 256) / (2 * int64_t{major}));
        const int32_t side = error + major >= 0 ? minorStep : -minorStep;
        if (c <= 254) WeightedPixel(bitmap, x, y, colour, static_cast<int32_t>(255 - c));
        if (c > 0) {
            if (xMajor)
                WeightedPixel(bitmap, x, y + side, colour, static_cast<int32_t>(c));
            else
                WeightedPixel(bitmap, x + side, y, colour, static_cast<int32_t>(c));
        }
        if (xMajor)
            x += majorStep;
        else
            y += majorStep;
        if (error + 2 * int64_t{minor} >= 0) {
            if (xMajor)
                y += minorStep;
            else
                x += minorStep;
            error += 2 * int64_t{minor} - 2 * int64_t{major};
        } else {
            error += 2 * int64_t{minor};
        }
    }
    if (!bitmap.Clip().Contains(b)) return;
    KColor& end = bitmap.PixelAt(b.x, b.y);
    BlendPixel(end, colour, (colour.alpha * 255 + 255) / 256);
    end.SetAlpha(static_cast<uint8_t>(std::max<int32_t>(end.Alpha(), (colour.mark * 255 + 255) / 256)));
}

void PaintSampleWaveform(const KAudioSample& sample, KBitmap& bitmap, bool vertical, int32_t firstFrame,
                         int32_t lastFrame, double valueLow, double valueHigh, uint32_t colourEven, uint32_t colourOdd,
                         int32_t scaleMode) {
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || bitmap.Pixels() == nullptr)
        throw KException(KString("Bitmap is not initialized."), KException::General);
    const int32_t length = sample.GetLength();
    if (length <= 0) return;
    const int64_t n = int64_t{lastFrame} - firstFrame;
    const int32_t P = vertical ? bitmap.Height() : bitmap.Width();
    const int32_t Q = vertical ? bitmap.Width() : bitmap.Height();
    const Axis axis{valueLow, valueHigh, Q};
    const KRect clip = bitmap.Clip();
    const int32_t channels = std::min(sample.GetChannelCount(), sample.GetChannelArrayCount());
    for (int32_t channel = 0; channel < channels; ++channel) {
        const float* data = sample.GetChannel(channel);
        if (!data) continue;
        const KMarkedColour colour = Record(channel % 2 == 0 ? colourEven : colourOdd);
        if (n >= P) {
            double previousLo = 0.0;
            double previousHi = 0.0;
            int64_t start = 0;
            for (int32_t p = 0; p < P; ++p) {
                const int64_t end = (int64_t{p} + 1) * (n + 1) / P;
                float low = 0.0f;
                float high = 0.0f;
                for (int64_t k = start; k < end; ++k) {
                    const float v = FrameValue(data, length, firstFrame + k);
                    if (k == start || v < low) low = v;
                    if (k == start || v > high) high = v;
                }
                start = end;
                const double mn = std::clamp(static_cast<double>(low), -1.0, 1.0);
                const double mx = std::clamp(static_cast<double>(high), -1.0, 1.0);
                const double lo = std::min(mn, previousHi);
                const double hi = std::max(mx, previousLo);
                previousLo = lo;
                previousHi = hi;
                int32_t from;
                int32_t to;
                if (scaleMode != 0 && lo < 0.0 && hi > 0.0) {
                    from = Q - 1;
                    to = axis.Position(PlotSampleValue(std::max(-lo, hi), scaleMode));
                } else {
                    from = axis.Position(PlotSampleValue(lo, scaleMode));
                    to = axis.Position(PlotSampleValue(hi, scaleMode));
                }
                if (from > to) std::swap(from, to);
                if (!vertical) {
                    if (p < clip.left || p > clip.right) continue;
                    for (int32_t y = std::max(from, clip.top); y <= std::min(to, clip.bottom); ++y)
                        ColumnPixel(bitmap.PixelAt(p, y), colour);
                } else {
                    const int32_t row = P - 1 - p;
                    if (row < clip.top || row > clip.bottom) continue;
                    for (int32_t x = std::max(from, clip.left); x <= std::min(to, clip.right); ++x)
                        ColumnPixel(bitmap.PixelAt(x, row), colour);
                }
            }
            continue;
        }
        KPoint current = vertical ? KPoint{Q / 2, P - 1} : KPoint{0, Q / 2};
        if (n < 0) continue;
        if (n == 0) {
            const int32_t at = axis.Position(PlotSampleValue(FrameValue(data, length, firstFrame), scaleMode));
            if (vertical)
                DrawMarkedLine(bitmap, KPoint{at, P}, KPoint{at, 0}, colour);
            else
                DrawMarkedLine(bitmap, KPoint{0, at}, KPoint{P, at}, colour);
            continue;
        }
        const double step = 1.0 / static_cast<double>(n);
        for (int64_t j = 0; j <= n; ++j) {
            const int32_t at = axis.Position(PlotSampleValue(FrameValue(data, length, firstFrame + j), scaleMode));
            const KPoint point = vertical ? KPoint{at, static_cast<int32_t>(static_cast<double>(n - j) * P * step)}
                                          : KPoint{static_cast<int32_t>(static_cast<double>(j) * P * step), at};
            if (point.x == current.x && point.y == current.y) continue;
            DrawMarkedLine(bitmap, current, point, colour);
            current = point;
        }
    }
}
