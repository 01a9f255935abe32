#pragma once
// The custom sample of a signal generator taken from audio: any sample is
// resampled to one period of 8192 frames, channel 0 becomes the generator's
// custom sample (scaled down to a peak of 1 when louder, quieter ones keep
// their level), which the standard render mixes in by its custom-sample
// depth. A sample is checked whole before the generator sees any of it, so
// a broken one throws KException and the custom sample held before stays.
// The caller syncs and updates the generator. GUI thread.
#include "core/text/strings/KString.h"

class KAudioSample;
class KSignalGenerator;

// Makes sample (changed in place: resampled) the generator's custom sample.
// Throws "The specified sample is empty." without frames, "The specified
// sample has no channels." without channel data, "The specified sample has
// no valid sample rate." for a rate that is not a positive number, and "The
// specified sample holds values that are not numbers." for NaN or infinite
// values.
void SetCustomSample(KSignalGenerator& generator, KAudioSample& sample);

// Loads a WAV, AIFF, KAF, FLAC or MPEG file and makes it the custom sample;
// the loader's KException and those above pass unchanged.
void LoadCustomSampleFile(KSignalGenerator& generator, const KString& path);
