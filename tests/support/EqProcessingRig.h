#pragma once
// A compressor EQ set up for processing tests: five bands switched off, no
// module filters, its processing sized for the channel count at 48 kHz, and
// helpers to switch bands on, give them dynamics and run audio through the
// EQ's own block entry.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/processing/KEqCompressorProcessing.h"

namespace testsupport {

constexpr double kEqRate = 48000.0;

inline std::vector<float> EqSine(double hz, int32_t frames, double amplitude = 0.25) {
    std::vector<float> v(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        v[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kEqRate));
    return v;
}

inline double EqRms(const float* x, int32_t from, int32_t to) {
    double s = 0.0;
    for (int32_t i = from; i < to; ++i) s += static_cast<double>(x[i]) * x[i];
    return std::sqrt(s / (to - from));
}

// Switches a band on as a Peak of db at hz, its applied values at once.
inline KEqBand& MakePeak(KEqBand& b, double hz, double db) {
    b.on = 1;
    b.type = 0;
    b.x = std::log10(hz);
    b.y = db;
    b.SnapSmoothed();
    return b;
}

struct EqRig {
    KEqShapeProcessor eq{KEqVariant::Compressor};

    explicit EqRig(int32_t channels = 2, int32_t bands = 5) {
        eq.SetBandCount(bands);
        ResetEqBands(eq, true);
        eq.SetupChannels(channels, kEqRate);
        for (auto& b : eq.bands) b->on = 0;
        eq.hasHighPass = 0;
        eq.hasLowPass = 0;
    }
    KEqCascade& Cascade() { return eq.CompressorProcessing()->Cascade(); }
    KEqBand& Peak(int32_t i, double hz, double db) {
        eq.MarkSettingsChanged();
        return MakePeak(eq.Band(i), hz, db);
    }
    // Dynamics that reduce a loud tone: filtered detection, squared shape,
    // a low threshold.
    KEqBand& Dynamic(KEqBand& b, double depth) {
        b.dynamics->enabled = 1;
        b.dynamics->depth = depth;
        b.dynamics->threshold = 0.01;
        b.dynamics->mode = 1;
        b.dynamics->shape = 1;
        b.SnapSmoothed();
        eq.MarkSettingsChanged();
        return b;
    }
    // One block in place over every channel of io (all the same length, at
    // most kMaxChannels); the call itself allocates nothing.
    static constexpr size_t kMaxChannels = 8;
    bool Process(std::vector<std::vector<float>>& io, const std::vector<std::vector<float>>* side = nullptr) {
        float* p[kMaxChannels] = {};
        const float* s[kMaxChannels] = {};
        for (size_t c = 0; c < io.size() && c < kMaxChannels; ++c) {
            p[c] = io[c].data();
            if (side != nullptr) s[c] = (*side)[c].data();
        }
        return eq.ProcessBlock(p, side ? s : nullptr, p, static_cast<int32_t>(io[0].size()),
                               static_cast<int32_t>(std::min(io.size(), kMaxChannels)));
    }
    double RunningGain(int32_t section, int32_t channel) { return Cascade().RunningGain(section, channel); }
};

}  // namespace testsupport
