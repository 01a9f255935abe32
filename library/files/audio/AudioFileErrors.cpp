#include "files/audio/AudioFileErrors.h"

#include <string>

void ThrowInvalidFileContents(const char* phrase) {
    throw KException(KString::FromLatin1(std::string("Invalid file contents. ") + phrase), KException::InvalidData);
}
