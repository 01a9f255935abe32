#pragma once
// One band of a band EQ, in either variant: its place in the EQ graph (x =
// log10 of the frequency in Hz, y = gain in dB), its filter settings, its
// harmonic copies, the applied values that the filter build reads and, in
// the compressor EQ, its dynamics settings. Stored as one element (the EQ's
// "point") with one attribute per value that differs from its default.
//
// Width is held normalised (0..1) and stored as the Q it stands for,
// Q = 20 - 19.95 w^(1/4); a stored Q outside 0.05..20 folds around 20 and is
// limited to 0..1 on the width scale. Order is limited to 0..10 on reading,
// since the filter designs have rows for no more.
#include <cstdint>
#include <memory>

#include "dsp/eq/band/KEqBandDynamics.h"
#include "dsp/eq/band/KEqBandTypes.h"

class KEqShapeProcessor;
class KXmlNode;
struct KStoreContext;

struct KEqBand {
    static constexpr int32_t kHarmonicItems = 16;
    static constexpr double kDefaultWidth = 0.8746168546108438;  // Q 1/sqrt(2)
    static constexpr int32_t kMaxOrder = 10;

    // A side-chain band: order 0, no dynamics record.
    KEqBand() = default;
    explicit KEqBand(KEqVariant kind);
    KEqBand(const KEqBand&) = delete;
    KEqBand& operator=(const KEqBand&) = delete;

    KEqShapeProcessor* eq = nullptr;
    KEqVariant variant = KEqVariant::SideChain;
    double x = 0.0;  // log10 frequency
    double y = 0.0;  // gain, dB
    uint8_t on = 1;
    double q = kDefaultWidth;  // the normalised width
    int32_t type = 0;          // band type code of the variant
    int32_t order = 0;
    uint8_t channelEnable[2] = {1, 1};
    uint8_t mute = 0;
    double harmonicsDepth = 0.0;
    int32_t harmonicsMaxCount = 16;
    double harmonicsSemitones = 12.0;
    uint8_t harmonicItems[kHarmonicItems] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t harmonicsLinear = 0;
    // The applied values: what the filter build uses. Band parameters write
    // them as processing values; stores, set-up and snaps copy them.
    double smoothedX = 0.0;
    double smoothedGain = 0.0;
    double smoothedQ = kDefaultWidth;
    double appliedDynamicsDepth = 0.0;
    std::unique_ptr<KEqBandDynamics> dynamics;  // compressor EQ only

    int32_t DefaultOrder() const { return variant == KEqVariant::Compressor ? 5 : 0; }

    // Writes the band into node or reads it back (context bit 0: writing).
    // A "Harmonics" child with an "Item" child that lacks "value" throws
    // KException (InvalidData) from the reading.
    void Store(KXmlNode& node, const KStoreContext& context);

    // The applied values jump to their targets (no glide).
    void SnapSmoothed() {
        smoothedX = x;
        smoothedGain = y;
        smoothedQ = q;
        appliedDynamicsDepth = dynamics ? dynamics->depth : 0.0;
    }

    // Q of a normalised width and the width of a stored Q (folded, limited).
    static double QOfWidth(double width);
    static double WidthOfQ(double q);
};
