#pragma once
// Interleaved little-endian PCM, as WAV and AIFF store it, into the float
// channels of a sample. Sizes 8, 16, 24, 32 and 64 bits; 32- and 64-bit data
// are IEEE floats with isFloat set, integers otherwise. Integer codes are
// scaled by 1/(2^(n-1) - 1) for n = 8 (unsigned, 128 the zero level), 16, 24
// and 32 bits, so the most negative code gives slightly below -1.0 and the
// largest 1.0; 64-bit integers by 2^-63. 64-bit doubles are limited to
// -100..100 once rounded to float; 32-bit floats are copied bit for bit.
//
// A source frame holds channels + skipChannels values; the first channels
// of each go to the sample, a trailing partial frame is ignored. Frame f
// lands at frameOffset + f. With frameOffset 0 the sample is first given the
// shape (channels, frames) with Allocate; with a positive offset the caller
// guarantees room. Throws "Invalid source bitrate." (code 0) for any other
// size, "Invalid channel count." (code 0) for channels below 1 or a negative
// skip count or offset, and the sample's own allocation failures.
#include <cstdint>

class KAudioSample;

void ConvertInterleavedSamples(KAudioSample& sample, const uint8_t* data, int64_t byteCount, int32_t bitsPerSample,
                               int32_t channels, bool isFloat, int32_t skipChannels, int32_t frameOffset);

// The same conversion into a sample that already has room for frameOffset
// + frames frames in channels channels (else "Invalid sample length.", code
// 2); never allocates, so a reader can convert its data block by block.
void ConvertInterleavedInto(KAudioSample& sample, const uint8_t* data, int64_t byteCount, int32_t bitsPerSample,
                            int32_t channels, bool isFloat, int32_t skipChannels, int32_t frameOffset);

// True for the sizes the converter knows.
bool IsConvertibleSampleSize(int32_t bitsPerSample);
