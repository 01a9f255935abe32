#pragma once
// What a response graph draws from: a copy of an EQ's cascade and module
// filters for one channel, taken under the EQ's lock, so the drawing never
// reads a cascade that a rebuild is changing; and the magnitude response in
// dB that it gives at one log-frequency (GetResponse).
//
// The compressor EQ's copies hold filter groups (one per channel when the
// section differs by channel, else one) with the section's channel switches;
// the side-chain EQ's hold one biquad each, summed instead of cascaded when
// the parallel switch is on with a non-zero mode (2 sum, other modes mean).
#include <cstdint>
#include <vector>

#include "dsp/eq/band/KEqBandTypes.h"
#include "dsp/eq/design/KEqFilterGroup.h"

class KEqShapeProcessor;
struct KEqBand;

struct KEqResponseCopy {
    bool perChannel = false;
    std::vector<KEqFilterGroup> groups;
    uint8_t channelEnable[2] = {1, 1};
};

struct KEqPlainCopy {
    KBiquadFilter filter;
    uint8_t channelEnable[2] = {1, 1};
};

struct KEqResponseSnapshot {
    static constexpr int32_t kCascadeSections = 10;

    KEqVariant variant = KEqVariant::Compressor;
    int32_t channel = 0;
    double sampleRate = 44100.0;
    double log10Nyquist = 4.343408593803857;  // log10(22050)
    std::vector<KEqResponseCopy> copies;      // compressor EQ
    std::vector<KEqPlainCopy> plainCopies;    // side-chain EQ
    int32_t countInUse = 0;
    const KEqBand* soloBand = nullptr;
    bool parallel = false;
    int32_t parallelMode = 0;
    bool highPass = false;
    KBiquadFilter highPassSections[kCascadeSections];
    int32_t highPassCount = 0;
    bool lowPass = false;
    KBiquadFilter lowPassSections[kCascadeSections];
    int32_t lowPassCount = 0;

    void SetSampleRate(double rate);
    // Copies a side-chain EQ's sections (only those of soloBand when it is
    // set) and its module filters under the EQ's lock.
    void TakeFrom(KEqShapeProcessor& eq, int32_t drawnChannel, const KEqBand* solo);
    // The copy for a graph: of either variant, without waiting for the lock
    // the filters are built under, so that the audio thread, which builds
    // them, never waits for a painting graph (it only ever tries the lock
    // itself, and a build it cannot start now runs at its next block).
    // False when the lock was busy; the previous copy is kept then. The
    // compressor EQ's cascade is copied under the owner lock held shared
    // (blocks go on meanwhile), the side-chain EQ's sections under its
    // section lock. A solo band that is off or muted copies nothing.
    bool TryTakeFrom(KEqShapeProcessor& eq, int32_t drawnChannel, const KEqBand* solo);

private:
    void CopySideChain(KEqShapeProcessor& eq, int32_t drawnChannel, const KEqBand* solo);
    void CopyCompressor(KEqShapeProcessor& eq, int32_t drawnChannel, const KEqBand* solo);
    // The module high- and low-pass sections of either variant (the
    // side-chain EQ's pass filters and the compressor cascade keep them under
    // the same names).
    template <class Source>
    void CopyModuleFilters(const Source& source) {
        highPass = source.highPassOn != 0 && source.highPassCount > 0;
        highPassCount = highPass ? source.highPassCount : 0;
        for (int32_t i = 0; i < highPassCount; ++i) highPassSections[i] = source.highPass[i];
        lowPass = source.lowPassOn != 0 && source.lowPassCount > 0;
        lowPassCount = lowPass ? source.lowPassCount : 0;
        for (int32_t i = 0; i < lowPassCount; ++i) lowPassSections[i] = source.lowPass[i];
    }
};

// The magnitude response in dB at 10^x Hz: 0 for a solo band without
// copies, -200 at Nyquist and above, never below -200. Pure; allocates
// nothing. A section whose denominator vanishes on the unit circle throws
// the KException of ComplexDivide.
double GetResponse(const KEqResponseSnapshot& snapshot, double x);
