#pragma once
// AIFF and AIFC files (big-endian, or little-endian with the "sowt"
// compression type) and the framework's own raw "KAF1" files into a
// KAudioSample. Both readers clear the sample first; the files are outside
// input: sizes are checked against what the stream holds before anything is
// allocated, and failures throw KException ("Invalid file contents. ..."
// with code 256; a cut-short fixed AIFF field gives the stream read error).
//
// AIFF data are integers except with the compression types "fl32"/"FL32"
// and "fl64"/"FL64"; 8-bit AIFF sample points are signed.
#include <cstdint>

#include "core/text/strings/KString.h"

class KAudioSample;
class KStream;

void ReadAiff(KAudioSample& sample, KStream& stream);
void ReadKaf(KAudioSample& sample, KStream& stream);
void LoadAiffFile(KAudioSample& sample, const KString& path);
void LoadKafFile(KAudioSample& sample, const KString& path);

// The sample rate of an 80-bit IEEE extended value (10 big-endian bytes),
// rounded to the nearest integer (ties to even); infinity for exponent 0x7FFF.
double ExtendedToSampleRate(const uint8_t* bytes);
