#pragma once
// The failures of the sample file readers. Contents that a reader cannot
// use throw "Invalid file contents. <phrase>" with code 256; the converter,
// the dispatcher and the FLAC paths throw their own texts with code 0.
#include "core/errors/KException.h"
#include "io/audio/KAudioSample.h"

// Throws KException("Invalid file contents. " + phrase, KException::InvalidData).
[[noreturn]] void ThrowInvalidFileContents(const char* phrase);

inline constexpr int64_t kMaxAudioFileValues = KAudioSample::kMaxReadValues;
