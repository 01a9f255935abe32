#pragma once
// The bound on what an image reader decodes from outside input. Image files,
// embedded images and masks come from outside: a header may claim any size,
// and a reader refuses a size above this before it allocates anything.
#include "core/errors/KException.h"
#include "io/streams/KStream.h"

#include <cstdint>

// 32 Mi pixels (128 MiB of 32-bit pixels): far above any editor picture (a
// 128 x 8192 knob strip has 1 Mi).
inline constexpr int64_t kMaxDecodedPixels = int64_t{1} << 25;

// The bytes left in a stream that knows its size, or -1 when it cannot tell
// (an inflating stream). Readers use it to refuse a header whose pixels the
// rest of the file cannot hold before they allocate them.
inline int64_t RemainingBytes(KStream& stream) {
    try {
        const int64_t rest = stream.GetSize() - stream.GetPosition();
        return rest < 0 ? 0 : rest;
    } catch (const KException&) { return -1; }
}
