#include "gui/graphs/waveform/KWaveformDrawing.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/audio/KAudioSample.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

struct ColumnLevels {
    float minimum = 0.0f;
    float maximum = 0.0f;
    float rms = 0.0f;
};

// The frames of column c of n over first..last (at least one frame).
ColumnLevels LevelsOf(const float* channel, int32_t first, int32_t last, int32_t c, int32_t n, bool magnitude) {
    const int64_t frames = int64_t{last} - first + 1;
    int64_t from = first + frames * c / n;
    int64_t to = first + frames * (c + 1) / n;
    if (to <= from) to = from + 1;
    ColumnLevels levels;
    levels.minimum = 3.4e38f;
    levels.maximum = -3.4e38f;
    double energy = 0.0;
    for (int64_t i = from; i < to; ++i) {
        const float v = magnitude ? std::fabs(channel[i]) : channel[i];
        levels.minimum = std::min(levels.minimum, v);
        levels.maximum = std::max(levels.maximum, v);
        energy += double{channel[i]} * channel[i];
    }
    levels.rms = static_cast<float>(std::sqrt(energy / static_cast<double>(to - from)));
    if (magnitude) levels.minimum = 0.0f;
    return levels;
}

struct Picture {
    KBitmap& bitmap;
    bool vertical;
    int32_t columns;  // along time
    int32_t rows;     // across amplitude
    float low;
    float high;

    // The pixel row (across) of an amplitude; amplitude grows away from the axis start.
    int32_t Across(float a) const {
        const float t = high != low ? (a - low) / (high - low) : 0.0f;
        const auto p = static_cast<int32_t>(std::nearbyint(t * static_cast<float>(rows - 1)));
        return vertical ? p : rows - 1 - p;
    }
    void Span(int32_t column, float a, float b, KColor colour) const {
        int32_t p = Across(a), q = Across(b);
        if (p > q) std::swap(p, q);
        p = std::max(p, 0);
        q = std::min(q, rows - 1);
        for (int32_t i = p; i <= q; ++i) {
            if (vertical)
                bitmap.PixelAt(i, column) = colour;
            else
                bitmap.PixelAt(column, i) = colour;
        }
    }
};

bool Usable(const KAudioSample& sample, const KBitmap& bitmap, int32_t& first, int32_t& last) {
    if (!sample.HasAudio() || bitmap.IsEmpty()) return false;
    first = std::clamp(first, 0, sample.GetLength() - 1);
    last = std::clamp(last, first, sample.GetLength() - 1);
    return true;
}

}  // namespace

void DrawWaveformDirect(const KAudioSample& sample, KBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                        float low, float high, KColor firstColour, KColor secondColour, int32_t amplitudeMode) {
    if (!Usable(sample, bitmap, first, last)) return;
    const Picture picture{
        bitmap, vertical, vertical ? bitmap.Height() : bitmap.Width(), vertical ? bitmap.Width() : bitmap.Height(),
        low,    high};
    const bool magnitude = amplitudeMode != 0;
    for (int32_t ch = 0; ch < sample.GetChannelArrayCount(); ++ch) {
        const float* channel = sample.GetChannel(ch);
        if (!channel) continue;
        for (int32_t c = 0; c < picture.columns; ++c) {
            const ColumnLevels levels = LevelsOf(channel, first, last, c, picture.columns, magnitude);
            picture.Span(c, levels.minimum, levels.maximum, firstColour);
            picture.Span(c, magnitude ? 0.0f : -levels.rms, levels.rms, secondColour);
        }
    }
}

void KWaveformRenderer::Render(const KAudioSample& sample, KBitmap& bitmap) {
    int32_t from = first, to = last;
    if (!Usable(sample, bitmap, from, to)) return;
    if (workers_ == 0) workers_ = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()) - 1);
    const Picture picture{bitmap,
                          vertical,
                          vertical ? bitmap.Height() : bitmap.Width(),
                          vertical ? bitmap.Width() : bitmap.Height(),
                          amplitudeLow,
                          amplitudeHigh};
    const double span = levelHigh - levelLow;
    auto level = [&](float magnitude) {
        const double db = magnitude > 1e-10f ? 20.0 * std::log10(magnitude) : levelLow;
        return static_cast<float>(span > 0.0 ? std::clamp((db - levelLow) / span, 0.0, 1.0) : 0.0);
    };
    // Each worker draws whole columns of its own, so no two write one pixel.
    auto run = [&](int32_t c0, int32_t c1) {
        for (int32_t ch = 0; ch < sample.GetChannelArrayCount(); ++ch) {
            const float* channel = sample.GetChannel(ch);
            if (!channel) continue;
            for (int32_t c = c0; c < c1; ++c) {
                const ColumnLevels levels = LevelsOf(channel, from, to, c, picture.columns, true);
                const float peak = level(levels.maximum), rms = level(levels.rms);
                picture.Span(c, -peak, peak, firstColour);
                picture.Span(c, -rms, rms, secondColour);
            }
        }
    };
    // Short pictures are not worth a thread.
    const int64_t work = (int64_t{to} - from + 1) * sample.GetChannelArrayCount();
    const int32_t parts = work < 65536 ? 1 : std::min(workers_, picture.columns);
    if (parts <= 1) {
        run(0, picture.columns);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(parts));
    for (int32_t p = 0; p < parts; ++p)
        threads.emplace_back(run, picture.columns * p / parts, picture.columns * (p + 1) / parts);
    for (std::thread& t : threads) t.join();
}
