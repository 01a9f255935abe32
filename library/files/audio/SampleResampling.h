#pragma once
// Stretching or squeezing a sample to a new length, and reading a sample at
// a fractional position and rate into another with gain, panorama, a gain
// curve and mixing. Both allocate nothing but the resampled sample; neither
// is for the audio thread as a whole (ReadSampleVariableRate itself does not
// allocate and may run there).
#include <cstdint>

class KAudioSample;
class KEnvelopeEvaluator;

// The interpolation kernel: 2464 doubles, the kernel every 1/128 of a sample
// distance (0 to 19.2421875 samples), a Kaiser-windowed sinc with a cutoff of
// 0.8314723729548406 of the Nyquist frequency, 0 at its last entry, whose 37
// taps of every phase sum to 1.
inline constexpr int32_t kResampleKernelLength = 2464;
const double* ResampleKernelTable();

// Brings the sample to newLength frames, keeping its rate, channel count and
// name: with highQuality through the 37-tap windowed sinc, else through the
// 4-point cubic reader. With scaleGain the values are multiplied by the
// ratio old length / new length. Nothing happens for the same length; a
// negative length throws "Invalid sample length." (code 2).
void Resample(KAudioSample& sample, int32_t newLength, bool highQuality, bool scaleGain);

// Reads count outputs from source at position, position + step, ... (source
// frames) into destination from destinationOffset on, cubic-interpolated,
// multiplied by gain (and by the gain curve at each position when given),
// placed by pan and width into a stereo destination, added with accumulate.
// Outputs before the source's first frame and past its last are 0 (left
// untouched with accumulate). Returns the position after the last output.
// The caller keeps destinationOffset + count within the destination and
// passes a positive step.
double ReadSampleVariableRate(KAudioSample& destination, int32_t destinationOffset, int32_t count,
                              const KAudioSample& source, double position, double step, float gain, float pan,
                              float width, KEnvelopeEvaluator* gainCurve, bool accumulate);

// destination (+)= values x gain; destination may be values.
void WriteScaledChannel(float* destination, const float* values, int32_t count, float gain, bool accumulate);
// destination (+)= values x weights, element by element.
void WriteWeightedChannel(float* destination, const float* values, const float* weights, int32_t count,
                          bool accumulate);
