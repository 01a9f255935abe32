#include "files/audio/AudioFileErrors.h"

#include <string>

void ThrowInvalidFileContents(const char* phrase) {
    throw KException(KString::FromLatin1(std::string("Invalid file contents. ") + phrase), KException::InvalidData);
}

void CheckFileSampleRate(double rate) {
    if (!(rate >= 1.0 && rate <= kMaxAudioFileSampleRate)) ThrowInvalidFileContents("Invalid sample rate.");
}
