#pragma once
// One band of a detector EQ: its place in the EQ graph (x = log10 of the
// frequency in Hz, y = gain in dB), its filter settings, its harmonic copies
// and the smoothed values that processing glides from.
#include <cstdint>

class KEqShapeProcessor;
class KXmlNode;
struct KStoreContext;

struct KEqBand {
    static constexpr int32_t kHarmonicItems = 16;

    KEqShapeProcessor* eq = nullptr;
    double x = 0.0;  // log10 frequency
    double y = 0.0;  // gain, dB
    uint8_t on = 0;
    double q = 0.8746168546108438;  // normalised; 0.8746... gives a section Q of 0.7071
    int32_t type = 0;               // KBiquadFilter type code
    int32_t order = 0;              // extra sections of the pass types
    uint8_t channelEnable[2] = {1, 1};
    uint8_t mute = 0;
    double harmonicsDepth = 0.0;
    int32_t harmonicsMaxCount = 16;
    double harmonicsSemitones = 12.0;
    uint8_t harmonicItems[kHarmonicItems] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t harmonicsLinear = 0;
    double smoothedX = 0.0;
    double smoothedGain = 0.0;
    double smoothedQ = 0.8746168546108438;

    // The band's own attributes inside its "point" element. They belong to
    // the shape EQ's band model; this holder writes none yet.
    void Store(KXmlNode&, const KStoreContext&) {}

    // The smoothed values jump to their targets (no glide).
    void SnapSmoothed() {
        smoothedX = x;
        smoothedGain = y;
        smoothedQ = q;
    }
};
