// Waveforms painted by the software painter, compared with checked-in
// pictures, and the rules that pictures do not show at a glance.
#include "core/errors/KException.h"
#include "gui/controls/samples/KSampleWaveform.h"
#include "io/audio/KAudioSample.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A sine of the given cycles over the frames, the second channel at half
// level and a quarter cycle later.
std::unique_ptr<KAudioSample> Sine(int32_t channels, int32_t frames, double cycles) {
    auto sample = std::make_unique<KAudioSample>();
    sample->Setup(channels, 48000.0, frames, true);
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < frames; ++i)
            sample->GetChannel(c)[i] = static_cast<float>(
                (c == 0 ? 1.0 : 0.5) * std::sin(6.283185307179586 * cycles * i / frames + c * 1.5707963));
    return sample;
}

KBitmap Clear(int32_t width, int32_t height) {
    KBitmap bitmap(KSize{width, height});
    bitmap.Fill(KColor(0x00000000u));
    return bitmap;
}

constexpr uint32_t kEven = 0xFF20C040u;
constexpr uint32_t kOdd = 0xC0E08020u;

}  // namespace

TEST(PaintSampleWaveform, PicturesOfColumnsLinesDecibelsAndVerticalTime) {
    struct Case {
        const char* picture;
        int32_t channels, frames, first, last, width, height;
        bool vertical;
        double low, high;
        int32_t mode;
    };
    const Case cases[] = {
        {"waveform_columns", 2, 48000, 0, 47999, 240, 48, false, -1.0, 1.0, 0},
        {"waveform_lines", 2, 40, 10, 20, 240, 48, false, -1.0, 1.0, 0},
        {"waveform_decibels", 1, 48000, 0, 47999, 240, 48, false, 0.0, 1.0, 3},
        {"waveform_vertical", 2, 48000, 0, 47999, 48, 160, true, -1.0, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const auto sample = Sine(c.channels, c.frames, 3.0);
        KBitmap bitmap = Clear(c.width, c.height);
        PaintSampleWaveform(*sample, bitmap, c.vertical, c.first, c.last, c.low, c.high, kEven, kOdd, c.mode);
        vexholt_test::ExpectMatchesPicture(bitmap, c.picture);
    }
}

TEST(PaintSampleWaveform, ColumnsTakeTheirOwnFramesAndJoinTheirNeighbours) {
    // 48000 frames over 480 pixels: 100 frames a column. A step from 0.8 to
    // -0.8 at frame 800 (column 8's first) joins columns 7 and 8.
    auto sample = std::make_unique<KAudioSample>();
    sample->Setup(1, 48000.0, 48000, true);
    for (int32_t i = 0; i < 48000; ++i) sample->GetChannel(0)[i] = i < 800 ? 0.8f : -0.8f;
    KBitmap bitmap = Clear(480, 20);
    PaintSampleWaveform(*sample, bitmap, false, 0, 47999, -1.0, 1.0, kEven, kEven, 0);
    auto touchedRows = [&](int32_t x) {
        int32_t rows = 0;
        for (int32_t y = 0; y < 20; ++y) rows += bitmap.PixelAt(x, y).Alpha() != 0;
        return rows;
    };
    EXPECT_EQ(touchedRows(0), 10);  // joined to the 0 ... 0 start: 0 up to 0.8
    EXPECT_EQ(touchedRows(7), 1);
    EXPECT_GE(touchedRows(8), 16);
    EXPECT_EQ(touchedRows(9), 1);
    EXPECT_GE(bitmap.PixelAt(8, 10).Alpha(), 240);
}

TEST(PaintSampleWaveform, ASingleFrameIsOneLineAcrossTheTimeAxis) {
    const auto sample = Sine(1, 100, 1.0);
    sample->GetChannel(0)[5] = 0.5f;
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical);
        KBitmap bitmap = Clear(40, 40);
        PaintSampleWaveform(*sample, bitmap, vertical, 5, 5, -1.0, 1.0, kEven, kEven, 0);
        int32_t touched = 0;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x) touched += bitmap.PixelAt(x, y).Alpha() != 0;
        EXPECT_EQ(touched, 40);
        // 0.5 of -1 ... 1 lies at 10 of 40 pixels from the top (left) edge.
        for (int32_t i = 0; i < 40; ++i)
            EXPECT_NE((vertical ? bitmap.PixelAt(10, i) : bitmap.PixelAt(i, 10)).Alpha(), 0);
    }
}

TEST(PaintSampleWaveform, OverlappingChannelsAverageAndEveryTouchedPixelIsMarked) {
    auto sample = std::make_unique<KAudioSample>();
    sample->Setup(2, 48000.0, 2000, true);
    for (int32_t i = 0; i < 2000; ++i) sample->GetChannel(0)[i] = sample->GetChannel(1)[i] = (i % 7) / 7.0f - 0.4f;
    KBitmap bitmap = Clear(100, 30);
    PaintSampleWaveform(*sample, bitmap, false, 0, 1999, -1.0, 1.0, 0xFF0080FFu, 0xFF0080FFu, 0);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            const KColor pixel = bitmap.PixelAt(x, y);
            if (pixel.Alpha() == 0) continue;
            EXPECT_GE(pixel.Alpha(), 240);
            EXPECT_EQ(pixel.argb & 0x00FFFFFFu, 0x000080FFu);  // the average of equal colours
        }
}

TEST(PaintSampleWaveform, DecibelScalesPlotQuietValuesAsZero) {
    const struct {
        double value;
        int32_t mode;
        double plotted;
    } cases[] = {
        {0.5, 1, 0.5},       {-0.5, 1, 0.5},  {-0.5, 2, 0.25},     {1.0, 3, 1.0},   {0.1, 3, 0.75},
        {0.0000999, 3, 0.0}, {0.001, 4, 0.5}, {0.0000009, 4, 0.0}, {-0.3, 9, -0.3},
    };
    for (const auto& c : cases) EXPECT_NEAR(PlotSampleValue(c.value, c.mode), c.plotted, 1e-12) << c.value;
}

TEST(PaintSampleWaveform, AnEmptyBitmapIsRefusedAndAnEmptySampleDrawsNothing) {
    const auto sample = Sine(1, 100, 1.0);
    KBitmap empty;
    try {
        PaintSampleWaveform(*sample, empty, false, 0, 99, -1.0, 1.0, kEven, kOdd, 0);
        ADD_FAILURE() << "no exception";
    } catch (const KException& e) { EXPECT_EQ(e.Message(), KString("Bitmap is not initialized.")); }
    KAudioSample nothing;
    KBitmap bitmap = Clear(10, 10);
    PaintSampleWaveform(nothing, bitmap, false, 0, 99, -1.0, 1.0, kEven, kOdd, 0);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(bitmap.PixelAt(x, y).argb, 0u);
}
