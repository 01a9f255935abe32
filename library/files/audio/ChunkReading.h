#pragma once
// What the chunked sample file readers (WAV, AIFF) share: four-character
// chunk identifiers and the bytes a stream has left.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/errors/KException.h"
#include "io/streams/KStream.h"

namespace audiofile {

// Whether the four bytes at id are the four characters of text.
inline bool Is(const uint8_t* id, const char* text) { return std::memcmp(id, text, 4) == 0; }

// The bytes from the stream's position to its end; -1 when the stream cannot tell.
inline int64_t BytesLeft(KStream& stream) {
    try {
        return std::max<int64_t>(0, stream.GetSize() - stream.GetPosition());
    } catch (const KException&) { return -1; }
}

}  // namespace audiofile
