// The sample sonogram: its FFT size per rate, how lines are shared out, the
// floor cases, and a picture of a sweep.
#include "core/errors/KException.h"
#include "gui/controls/samples/KSampleSonogram.h"
#include "io/audio/KAudioSample.h"
#include "support/AllocationCounter.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A sine sweeping from 50 Hz to 15 kHz (exponentially) over a second at 48 kHz.
std::unique_ptr<KAudioSample> Sweep(float level) {
    auto sample = std::make_unique<KAudioSample>();
    sample->Setup(1, 48000.0, 48000, true);
    double phase = 0.0;
    for (int32_t i = 0; i < 48000; ++i) {
        const double hz = 50.0 * std::pow(300.0, i / 48000.0);
        phase += 6.283185307179586 * hz / 48000.0;
        sample->GetChannel(0)[i] = level * static_cast<float>(std::sin(phase));
    }
    return sample;
}

bool AllPixels(const KBitmap& bitmap, uint32_t argb) {
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if (bitmap.PixelAt(x, y).argb != argb) return false;
    return true;
}

}  // namespace

TEST(KSampleSonogram, TheFftSizeIsThePowerOfTwoNearestAboutEightyFiveMilliseconds) {
    const struct {
        double rate;
        int32_t size;
    } cases[] = {{48000.0, 4096},
                 {44100.0, 4096},
                 {22050.0, 2048},
                 {32000.0, 2048},
                 {96000.0, 8192},
                 {20.0, 2},
                 // A rate no file may state (the readers refuse them) is
                 // analysed at the largest size, not at one sized by it.
                 {768000.0, 65536},
                 {2147483647.0, 65536},
                 {std::numeric_limits<double>::infinity(), 65536},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(KSampleSonogram::FftSizeFor(c.rate), c.size) << c.rate;
}

TEST(KSampleSonogram, LinesAreSharedOutAmongAllButOneHardwareThread) {
    EXPECT_EQ(KSampleSonogram::TaskCountFor(8), 7);
    EXPECT_EQ(KSampleSonogram::TaskCountFor(2), 1);
    for (int32_t task = 0; task < 7; ++task) {
        const int32_t lines = KSampleSonogram::FirstLine(task + 1, 640, 7) - KSampleSonogram::FirstLine(task, 640, 7);
        EXPECT_TRUE(lines == 91 || lines == 92) << task;
    }
    EXPECT_EQ(KSampleSonogram::FirstLine(7, 640, 7), 640);
}

TEST(KSampleSonogram, EmptyAndSilentSamplesPaintTheFloor) {
    KSampleSonogram sonogram;
    KBitmap bitmap(KSize{32, 16});
    KAudioSample empty;
    sonogram.Render(empty, bitmap);
    EXPECT_TRUE(AllPixels(bitmap, 0x00000000u));
    auto silent = std::make_unique<KAudioSample>();
    silent->Setup(1, 48000.0, 4800, true);
    sonogram.palette[0] = 0xFF102030u;
    bitmap.Fill(KColor(0xFFFFFFFFu));
    sonogram.lastFrame = 4799;
    sonogram.Render(*silent, bitmap);
    EXPECT_TRUE(AllPixels(bitmap, 0xFF102030u));
    KBitmap none;
    EXPECT_THROW(sonogram.Render(*silent, none), KException);
}

TEST(KSampleSonogram, ACeilingBelowTheFloorTakesOneDecibelAboveIt) {
    const auto sample = Sweep(0.01f);
    KSampleSonogram low;
    low.levelFloor = -80.0;
    low.levelCeiling = -100.0;
    low.lastFrame = 47999;
    KSampleSonogram oneAbove;
    oneAbove.levelFloor = -80.0;
    oneAbove.levelCeiling = -79.0;
    oneAbove.lastFrame = 47999;
    KBitmap a(KSize{40, 32});
    KBitmap b(KSize{40, 32});
    low.Render(*sample, a);
    oneAbove.Render(*sample, b);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(a.PixelAt(x, y).argb, b.PixelAt(x, y).argb) << x << "," << y;
}

TEST(KSampleSonogram, PictureOfASweepBothWays) {
    const auto sample = Sweep(0.5f);
    KSampleSonogram sonogram;
    sonogram.levelFloor = -100.0;
    sonogram.levelCeiling = 0.0;
    sonogram.lastFrame = 47999;
    KBitmap horizontal(KSize{160, 64});
    sonogram.Render(*sample, horizontal);
    vexholt_test::ExpectMatchesPicture(horizontal, "sonogram_sweep");
    sonogram.vertical = true;
    sonogram.lowFraction = 0.25;
    sonogram.highFraction = 0.75;
    KBitmap vertical(KSize{64, 120});
    sonogram.Render(*sample, vertical);
    vexholt_test::ExpectMatchesPicture(vertical, "sonogram_sweep_vertical");
}

// A sample whose rate is absurd (set by code: the readers refuse it) still
// renders, within a bounded memory; before, each line task asked for 2 GB.
TEST(KSampleSonogram, AnAbsurdRateRendersWithinBoundedMemory) {
    auto silent = std::make_unique<KAudioSample>();
    silent->Setup(1, 2147483647.0, 4800, true);
    KSampleSonogram sonogram;
    sonogram.palette[0] = 0xFF102030u;
    sonogram.lastFrame = 4799;
    KBitmap bitmap(KSize{2, 8});
    bitmap.Fill(KColor(0xFFFFFFFFu));
    {
        testsupport::AllocationLimit limit(size_t{1} << 20);
        sonogram.Render(*silent, bitmap);
    }
    EXPECT_TRUE(AllPixels(bitmap, 0xFF102030u));
}

// A render whose memory cannot be had says so: it does not return as if
// its lines had been painted.
TEST(KSampleSonogram, ARenderThatCannotGetItsMemoryFails) {
    const auto sample = Sweep(0.5f);
    KSampleSonogram sonogram;
    sonogram.lastFrame = 47999;
    KBitmap bitmap(KSize{8, 4});
    {
        testsupport::AllocationLimit limit(16 * 1024);  // below one task's scratch
        try {
            sonogram.Render(*sample, bitmap);
            ADD_FAILURE() << "no failure reported";
        } catch (const KException& e) {
            EXPECT_EQ(e.Message(), KString("The sonogram could not be rendered: Out of memory."));
        }
    }
    sonogram.Render(*sample, bitmap);  // with its memory it renders again
}
