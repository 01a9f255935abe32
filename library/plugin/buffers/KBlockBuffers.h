#pragma once
// The block helpers modules call on their channel buffers: copy and clear,
// multiply by a gain parameter (ramped when it moved), pan a stereo pair
// (optionally with a law), widen or narrow it, and the modulation-aware forms
// that take a parameter's per-sample rendering or its one value for the
// call. Every helper works in place and picks the cheapest form: a ramp, a
// constant multiply, a copy or nothing.
//
// "channels" is the plug-in's processed channel count; arrays hold one float
// pointer per channel. No helper allocates.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/vector/KVec.h"

class KParameterDouble;
class KRangedValue;
class KRestingGain;

namespace KBlockBuffers {

// Domains of a modulation attachment.
enum class KModulationDomain : int32_t { Off = 0, LinearFrequency = 1 };

// Any channel count, out of line (CopyChannelBuffers below is what callers use).
void MoveChannelBuffers(int32_t channels, float* const* source, float* const* destination, int32_t count);
// The pair (the blocks that rest) in line: its two copies go to the C library
// straight from the caller, without a call of their own around them.
inline void CopyChannelBuffers(int32_t channels, float* const* source, float* const* destination, int32_t count) {
    if (channels != 2) return MoveChannelBuffers(channels, source, destination, count);
    KVec::Move(source[0], destination[0], count);
    KVec::Move(source[1], destination[1], count);
}
void ZeroChannelBuffers(int32_t channels, float* const* buffers, int32_t count);

// dst = src x (s + i x d), s and d rounded to single precision first; with
// add the product is added. Steady gains become a constant multiply, a copy
// or nothing.
void MultiplyByRamp(const float* source, float* destination, int32_t count, double start, double step, bool add);
void MultiplyChannelByParameter(KParameterDouble& gain, const float* source, float* destination, int32_t count,
                                double scale, bool add);
void MultiplyByParameter(KParameterDouble& gain, int32_t channels, float* const* buffers, int32_t count, double scale);
// The ramp's end points raised to the exponent, linear between.
void MultiplyByParameter(KParameterDouble& gain, int32_t channels, float* const* buffers, int32_t count, double scale,
                         double exponent);
void MultiplyByParameterInto(KParameterDouble& gain, int32_t channels, float* const* source, float* const* destination,
                             int32_t count, double scale, bool add);
// The same, with the gain's resting answer kept in rest (KRestingGain.h): a gain that rests where it rested before asks
// no ramp, and one that leaves buffers in place unchanged visits no channel.
void MultiplyChannelByParameter(KParameterDouble& gain, KRestingGain& rest, const float* source, float* destination,
                                int32_t count, double scale, bool add);
void MultiplyByParameter(KParameterDouble& gain, KRestingGain& rest, int32_t channels, float* const* buffers,
                         int32_t count, double scale);
void MultiplyByParameter(KParameterDouble& gain, KRestingGain& rest, int32_t channels, float* const* buffers,
                         int32_t count, double scale, double exponent);
void MultiplyByParameterInto(KParameterDouble& gain, KRestingGain& rest, int32_t channels, float* const* source,
                             float* const* destination, int32_t count, double scale, bool add);

// Panorama with gain 1: content moves, it is not attenuated (at +1 the right
// output carries L + R).
void ApplyPanorama(KParameterDouble& position, const float* leftIn, const float* rightIn, float* leftOut,
                   float* rightOut, int32_t count, bool add);
// The law parameter in dB: 6 dB is no law.
void ApplyPanoramaWithLaw(KParameterDouble& position, KParameterDouble& law, const float* leftIn, const float* rightIn,
                          float* leftOut, float* rightOut, int32_t count, bool add);
void ApplyGainAndPanorama(KParameterDouble& gain, KParameterDouble& position, int32_t channels, float* const* input,
                          float* const* output, int32_t count, double scale, double positionOffset, bool add);
// The law's factor against 6 dB is 1 (within 1e-5): ApplyPanoramaWithLaw
// pans as ApplyPanorama does.
bool PanoramaLawIsPlain(double lawDecibels);
// A position that does not move this block (its value and ramp start) and,
// with the offset, sits at the centre: ApplyGainAndPanorama applies the gain
// alone.
inline bool PanoramaRestsAtCentre(double value, double rampStart, double offset = 0.0) {
    constexpr double kStill = 1e-10;
    return std::fabs(value - rampStart) < kStill && std::fabs(std::clamp(value + offset, -1.0, 1.0)) < kStill;
}
// A width that does not move this block (its value and ramp start) and
// sits at 0: ApplyWidth leaves the channels and the width as they are.
inline bool WidthRests(double value, double rampStart) {
    constexpr double kStill = 1e-10;
    return !(std::fabs(value - rampStart) >= kStill) && !(std::fabs(value) >= kStill);
}
// Width on channels 0 and 1 in place; value 0 leaves them unchanged.
void ApplyWidth(KParameterDouble& width, int32_t channels, float* const* buffers, int32_t count, bool normalise);

// A position of the range moved by one modulation output: the parameter's
// value for a call when it is modulated at block rate.
double ModulatedValue(const KRangedValue& value, double min, double max, double baseValue, double modulation,
                      KModulationDomain domain, bool circular);
// The level compensation of the modulated width, in dB.
double WidthCompensationDb(double width);

// The modulation-aware forms: "rendered" is the parameter's per-sample
// rendering in its own units (the helper may rewrite it), or null when the
// one value is used for the whole call.
void ApplyModulatedVolume(int32_t channels, float* renderedDb, double valueDb, float* const* input,
                          float* const* output, int32_t count, float factor, int32_t channelLimit);
void ApplyModulatedGain(int32_t channels, float* rendered, double value, float* const* input, float* const* output,
                        int32_t count, bool add);
void ApplyModulatedPanorama(int32_t channels, float* renderedPosition, double position, float* renderedLaw,
                            double lawDb, float* const* input, float* const* output, int32_t count, bool add,
                            float* scratchPosition);
void ApplyModulatedGainAndPanorama(int32_t channels, float* renderedGain, double gain, float* renderedPosition,
                                   double position, float* const* input, float* const* output, int32_t count, bool add,
                                   float* scratchGain, float* scratchPosition);
// Chunks of chunkLength samples take the width at their first sample.
void ApplyModulatedWidth(int32_t channels, const float* rendered, double width, float* const* buffers, int32_t count,
                         int32_t chunkLength);

}  // namespace KBlockBuffers
