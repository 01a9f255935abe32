#pragma once
// The EQ's filter design: one band's description (design type, gain in dB,
// frequency, sample rate, Q, width, order) becomes a KEqFilterGroup; its
// contribution filter passes only what the band adds (used to listen to one
// band and as the band detector's input filter). Runs when the cascade is
// rebuilt, never on the audio thread; allocates.
//
// Design types: 0 Peak, 1 PeakAnalog, 2 BandShelfHO, 3 BandShelfOrderHO,
// 4 LowShelfHO, 5 HighShelfHO, 6 LowSlope, 7 HighSlope, 8 LowPassHO,
// 9 HighPassHO, 10 BandPassOrderHO, 11 LowShelf, 12 HighShelf, 13 LowPass,
// 14 HighPass, 15 BandPass, 16 Notch, 17 AllPass; 18 and above give no
// section. Slopes are limited to at most 10 and cascade rows to the
// Butterworth table, so any stored order designs a cascade of 1 to 10
// sections per slope.
#include <cstdint>

#include "dsp/eq/design/KEqFilterGroup.h"

namespace KEqFilterDesign {

constexpr int32_t kDesignTypeCount = 18;
constexpr double kMaxSlope = 10.0;

void DesignPrototype(KEqFilterGroup& group, int32_t designType, double gainDb, double frequency, double sampleRate,
                     double q, double width, double order);
void DesignContribution(KEqFilterGroup& group, int32_t designType, double gainDb, double frequency, double sampleRate,
                        double q, double width, double order, bool complement);

// Building blocks; each appends to the group except DesignOctaveShelves,
// which replaces its sections.
void AppendSection(KEqFilterGroup& group, int32_t biquadType, double gainDb, double frequency, double sampleRate,
                   double q, double weight);
void DesignSlope(KEqFilterGroup& group, int32_t biquadType, double gainDb, double frequency, double sampleRate,
                 double slope, double weight);
void DesignButterworthCascade(KEqFilterGroup& group, int32_t biquadType, double gainDb, double frequency,
                              double sampleRate, int32_t row, double weight);
void DesignResonantCascade(KEqFilterGroup& group, int32_t biquadType, double gainDb, double frequency,
                           double sampleRate, double q, int32_t row, double weight);
void DesignOctaveShelves(KEqFilterGroup& group, int32_t shelfType, double sectionGain, double firstWeight,
                         double startFrequency, double sampleRate, int32_t count);

}  // namespace KEqFilterDesign
