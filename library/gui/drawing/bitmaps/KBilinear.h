#pragma once
// The integer steps of bilinear sampling that KBitmap::GetPixelBilinear and
// the stretched copy share, so that a copy that works out its columns once
// per row samples exactly as the per-pixel function does.
#include <cmath>
#include <cstdint>

namespace kbilinear {

// The integer cell of a coordinate: truncated toward zero, 0 when negative,
// NaN or beyond an i32; at most size - 2 when the image is at least 2 wide.
inline int32_t BilinearCell(float v, int32_t size) {
    int32_t c = 0;
    if (v >= 0.0f && v < 2147483648.0f) c = static_cast<int32_t>(v);
    if (size >= 2) {
        if (c >= size - 1) c = size - 2;
    } else {
        c = 0;
    }
    return c;
}

inline uint32_t BilinearWeight(float v, int32_t cell) {
    const float w = std::nearbyint(255.0f * (v - static_cast<float>(cell)));
    if (!(w > 0.0f)) return 0;  // NaN too
    if (w >= 255.0f) return 255;
    return static_cast<uint32_t>(w);
}

// Channel by channel, (b x w + a x (255 - w)) >> 8: weight 0 takes a
// exactly, 255 takes b exactly. Two channels share one 32-bit product: each
// lane's sum stays below 65536, so no lane carries into the next.
inline uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t w) {
    if (w == 0) return a;
    if (w == 255) return b;
    const uint32_t v = 255 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

}  // namespace kbilinear
