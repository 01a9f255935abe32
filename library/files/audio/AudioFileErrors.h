#pragma once
// The failures of the sample file readers. Contents that a reader cannot
// use throw "Invalid file contents. <phrase>" with code 256; the converter,
// the dispatcher and the FLAC paths throw their own texts with code 0.
#include "core/errors/KException.h"
#include "io/audio/KAudioSample.h"

// Throws KException("Invalid file contents. " + phrase, KException::InvalidData).
[[noreturn]] void ThrowInvalidFileContents(const char* phrase);

inline constexpr int64_t kMaxAudioFileValues = KAudioSample::kMaxReadValues;

// The highest sample rate a file may state. Higher ones (a WAV's 32-bit
// field allows 2,147,483,647 Hz, an AIFF's 80-bit one infinity) describe no
// recording, and every analysis sized by the rate would be sized by them.
inline constexpr double kMaxAudioFileSampleRate = 10000000.0;

// Throws "Invalid file contents. Invalid sample rate." unless 1 <= rate <=
// kMaxAudioFileSampleRate (NaN and infinities fail).
void CheckFileSampleRate(double rate);
