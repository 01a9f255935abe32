#pragma once
// One section of the compressor EQ's cascade: an enabled band, one harmonic
// of a band, or the single section of a listen state. It carries the band's
// filter groups (one for all channels, or one per channel when the band's
// channels are not fully linked) and the values the dynamic gain of the band
// is computed from.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "dsp/eq/design/KEqFilterGroup.h"

struct KEqBand;

struct KEqBandSection {
    // Every member starts from its initialiser. Defined out of line so that
    // make_unique's value-initialisation does not first zero the whole
    // section (kilobytes, hundreds of sections an EQ) only to write it again.
    KEqBandSection();

    uint8_t perChannel = 0;
    KRoomVector<KEqFilterGroup> groups;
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
    // The detector delay ring of each channel state this section uses: one
    // per band and harmonic (band index x 17 + harmonic), so a ring keeps
    // its history when a rebuild moves the section, and rings can be sized
    // off the audio thread from the band values alone. -1: none.
    int32_t delaySlot = -1;
    uint8_t linkGridOn = 0;
    // The band's link grid while it is on: linkGridSize rows of as many
    // cells, row by row (storage reserved at set-up).
    KRoomVector<float> linkGrid;
    int32_t linkGridSize = 0;
    // The weight of channel k in channel c's detector (1 outside the grid).
    float LinkCell(int32_t c, int32_t k) const {
        if (c >= linkGridSize || k >= linkGridSize) return 1.0f;
        return linkGrid[static_cast<size_t>(c) * static_cast<size_t>(linkGridSize) + static_cast<size_t>(k)];
    }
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
    static constexpr double kTransientWindow = 0.01;  // s
    double transientWindow = kTransientWindow;
    double transientRate = 0.0;
    double transientRateRatio = 0.0;  // rate / 44100
    double transientCoefficient = 0.0;
    // The band's gain-shape curve over the detector value, prepared at the
    // rebuild, and the shift and scale applied to its values ((y + shift) *
    // scale, the curve moved and scaled in Y with its range).
    uint8_t gainShapeOn = 0;
    uint8_t gainShapeMapped = 0;
    double gainShapeShift = 0.0;
    double gainShapeScale = 1.0;
    KEnvelopeEvaluator gainShape;

    // The transient coefficient of a window of u seconds.
    static double TransientCoefficient(double u);
    // The level detector of a dynamic section, set up by every rebuild that
    // makes the section dynamic. Held in the section (the set-up creates
    // every section, hundreds an EQ), not in an allocation of its own.
    // Its custom shapes are never used (the sections' detectors run the
    // fast modes), so they are made only if asked for.
    KLevelDetector detector{KLevelDetector::ShapesOnFirstUse{}};

    // Sized once at set-up so that a rebuild designs into kept storage.
    void Reserve(int32_t channels, int32_t biquads);
    // The same in room the caller gives, in two parts: `near` takes what
    // set-up writes at once (the groups and the link grid: NearRoomWanted
    // bytes), `far` the biquad reserves, written only as far as designs fill
    // them (FarRoomWanted bytes). Each is a multiple of 8, aligned to 8;
    // both pointers move past what they gave. Keeping every section's near
    // part together leaves the far parts' pages untouched, so a reserve
    // costs resident memory only where it is used. The room is the caller's
    // and must outlive the section's use of it.
    size_t NearRoomWanted(int32_t channels) const;
    size_t FarRoomWanted(int32_t channels, int32_t biquads) const;
    void Reserve(int32_t channels, int32_t biquads, std::byte*& near, std::byte*& far);
    // Copies the band's link grid (reserved storage; set-up reserve only
    // grows when the grid is larger than the channel count).
    void CopyLinkGrid(const std::vector<std::vector<float>>& grid);
    // One group, or `count` groups; storage beyond is kept.
    void SetGroupCount(int32_t count);
    int32_t GroupCount() const { return groupCount_; }
    KEqFilterGroup& Group(int32_t index) { return groups[static_cast<size_t>(index)]; }

private:
    int32_t groupCount_ = 0;
};
