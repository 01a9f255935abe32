#pragma once
// The bound on what an image reader decodes from outside input. Image files,
// embedded images and masks come from outside: a header may claim any size,
// and a reader refuses a size above this before it allocates anything.
#include <cstdint>

// 32 Mi pixels (128 MiB of 32-bit pixels): far above any editor picture (a
// 128 x 8192 knob strip has 1 Mi).
inline constexpr int64_t kMaxDecodedPixels = int64_t{1} << 25;
