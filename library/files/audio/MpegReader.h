#pragma once
// MPEG audio (layers I to III, as libmad decodes them) into a KAudioSample.
// Damaged frames are skipped, never failed on; a stream without a single
// frame gives an empty sample with 0 channels and rate 0. A stream whose
// frames change between mono and stereo gives the larger channel count,
// the mono stretches zero in the right channel. The sample's bit depth is
// left as it was. Values are limited to -1..1.
#include "core/text/strings/KString.h"

class KAudioSample;
class KStream;

// Clears the sample, reads the rest of the stream into memory and decodes it.
void ReadMpeg(KAudioSample& sample, KStream& stream);
void LoadMpegFile(KAudioSample& sample, const KString& path);
