#pragma once
// FLAC encoding and decoding of a KAudioSample through libFLAC, to and from
// a KStream. Samples travel as 24-bit integers: a float x is written as
// x * 8388607 rounded to nearest (ties to even) and limited to the 24-bit
// range; decoding scales integers of any bit depth back to -1..1.
//
// The stream is outside input: a decode that fails, or that would give more
// than maxFrames frames, throws KException (InvalidData) and leaves the
// sample empty. Both calls allocate; neither is for the audio thread.
#include <cstdint>

class KAudioSample;
class KStream;

// Writes every channel of sample (at most 8) as one FLAC stream.
void EncodeFLAC(const KAudioSample& sample, KStream& stream);
// Reads one FLAC stream from the stream's position into sample.
void DecodeFLAC(KAudioSample& sample, KStream& stream, int64_t maxFrames);
