#pragma once
// FLAC reading and writing of a KAudioSample through libFLAC, with a KStream
// behind the library's I/O callbacks. A KException of the stream never
// crosses libFLAC: the callbacks turn it into the library's status codes.
//
// Decoded integers of n bits are brought to the 32-bit range (times
// 2^(32 - n)) and then scaled by 1/2147483647 into floats. Writing takes 16
// bits for samples of fewer than 24 bits per sample, else 24, with the
// factors 32765 and 8388605 and truncation toward zero; values beyond -1..1
// are clipped (NaN writes 0).
//
// Failures are KException with code 0. Both calls allocate; neither is for
// the audio thread.
#include <cstdint>

class KAudioSample;
class KStream;

// Decodes the whole stream from its position. Fails with "Could not load FLAC
// file." for a stream libFLAC cannot decode, one whose channel 0 reaches limit
// samples or more, a bit depth outside 8..64, a rate outside 11000..9999999 Hz
// or a channel count outside 1..8, and for more than KAudioSample::
// kMaxReadValues values. A failed read leaves the sample as it was.
void ReadFlac(KAudioSample& sample, KStream& stream, int32_t limit);
// Writes every channel of the sample as one FLAC stream.
void EncodeFLAC(const KAudioSample& sample, KStream& stream);
