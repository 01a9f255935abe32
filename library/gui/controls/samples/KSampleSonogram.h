#pragma once
// KSampleSonogram: a whole sample painted as a sonogram: one line of pixels
// per moment, the line running over a logarithmic axis from 20 Hz to 20 kHz,
// each pixel coloured from a five-colour palette by its level between the
// floor and the ceiling (the last colour from 0.8 of that range on). Only
// the first channel is analysed.
//
// The lines are independent: Render hands contiguous ranges of them to one
// task per worker (all hardware threads but one) on the framework's worker
// pool and waits for them. Each task keeps its FFT, window, map and scratch
// between renders; nothing is shared but the settings, which stay unchanged
// while a render runs.
#include "gui/drawing/bitmaps/KBitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KAudioSample;
class KSampleSonogramTask;

class KSampleSonogram {
public:
    KSampleSonogram();
    ~KSampleSonogram();
    KSampleSonogram(const KSampleSonogram&) = delete;
    KSampleSonogram& operator=(const KSampleSonogram&) = delete;

    // The largest analysis, reached at 768 kHz: a sample whose rate claims
    // more is analysed in windows of this size (shorter than 85 ms) rather
    // than in one sized by the rate.
    static constexpr int32_t kMaxFftSize = 1 << 16;

    // Throws KException "Bitmap is not initialized." for an empty bitmap; an
    // empty sample fills it with transparent black. A render that could not
    // be done (its memory could not be had) throws "The sonogram could not
    // be rendered: <reason>"; its lines are then not all painted.
    void Render(const KAudioSample& sample, KBitmap& bitmap);

    // The power of two nearest 4096 / 48000 of the rate in frames (a tie
    // takes the smaller one), at most kMaxFftSize.
    static int32_t FftSizeFor(double sampleRate);
    // How many tasks a machine with that many hardware threads gets.
    static int32_t TaskCountFor(int32_t hardwareThreads);
    // Task i's first line when lines are shared out among count tasks.
    static int32_t FirstLine(int32_t task, int32_t lines, int32_t count) {
        return static_cast<int32_t>(int64_t{task} * lines / count);
    }
    int32_t TaskCount() const { return static_cast<int32_t>(tasks_.size()); }

    bool vertical = false;
    int32_t firstFrame = 0;
    int32_t lastFrame = 2147483647;
    double lowFraction = 0.0;
    double highFraction = 1.0;
    double levelFloor = -90.0;
    double levelCeiling = 0.0;
    std::array<uint32_t, 5> palette = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u, 0xFFFFFFFFu};

private:
    friend class KSampleSonogramTask;
    std::vector<std::unique_ptr<KSampleSonogramTask>> tasks_;
};
