#pragma once
// One section of the compressor EQ's cascade: an enabled band, one harmonic
// of a band, or the single section of a listen state. It carries the band's
// filter groups (one for all channels, or one per channel when the band's
// channels are not fully linked) and the values the dynamic gain of the band
// is computed from.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/dynamics/KLevelDetector.h"
#include "dsp/eq/design/KEqFilterGroup.h"

struct KEqBand;

struct KEqBandSection {
    uint8_t perChannel = 0;
    std::vector<KEqFilterGroup> groups;
    uint8_t channelEnable[2] = {1, 1};
    int32_t detectionMode = 0;   // 0 filtered compensated, 1 filtered, 2 entire spectrum
    int32_t detectionShape = 0;  // 0 linear, 1 squared, 2 logarithmic
    KEqFilterGroup detectorFilter;
    KEqBand* band = nullptr;
    double staticGain = 0.0;         // dB, after the wet amount
    double dynamicRange = 0.0;       // dB, after compensation
    double dynamicRangeAsSet = 0.0;  // dB, the limit of the dynamic gain
    float threshold = 0.0f;          // in the detection shape's domain
    float levelGain = 1.0f;
    uint8_t levelGainOn = 0;
    double linkChannels = 1.0;
    int32_t detectorDelay = 0;  // samples
    uint8_t linkGridOn = 0;
    uint8_t listen = 0;
    uint8_t inputMeasurement = 0;
    uint8_t sideChain = 0;
    uint8_t dynamic = 0;
    // Frequency and design gain the section was built with (for inspection
    // and the graph).
    double frequency = 0.0;
    double q = 0.0;
    double attack = 0.0;  // s, the detector's attack in use
    // The detector's own band-pass (high-pass and low-pass before the level
    // detector), each on only inside the audible range.
    uint8_t detectorHighPassOn = 0;
    uint8_t detectorLowPassOn = 0;
    KBiquadFilter detectorHighPass;
    KBiquadFilter detectorLowPass;
    // Transient weighting of the detector: amount and window coefficient.
    uint8_t transientOn = 0;
    float transientAmount = 0.0f;
    double transientWindow = 0.01;  // s
    double transientCoefficient = 0.0;

    // The transient coefficient of a window of u seconds.
    static double TransientCoefficient(double u);
    // The level detector of a dynamic section, created at set-up and set up
    // by every rebuild that makes the section dynamic.
    std::unique_ptr<KLevelDetector> detector;

    // Sized once at set-up so that a rebuild designs into kept storage.
    void Reserve(int32_t channels, int32_t biquads);
    // One group, or `count` groups; storage beyond is kept.
    void SetGroupCount(int32_t count);
    int32_t GroupCount() const { return groupCount_; }
    KEqFilterGroup& Group(int32_t index) { return groups[static_cast<size_t>(index)]; }

private:
    int32_t groupCount_ = 0;
};
