#pragma once
// The calling thread's floating-point modes: flush-to-zero (with the underflow
// exception masked) and denormals-are-zero, the MXCSR bits 0x8040 on x86-64.
#include <cstdint>

namespace platform {

inline constexpr uint32_t kFlushToZeroBit = 0x8000;
inline constexpr uint32_t kDenormalsAreZeroBit = 0x0040;
inline constexpr uint32_t kUnderflowMaskBit = 0x0800;

// Sets both modes on the calling thread (and masks the underflow exception).
void EnableFlushToZeroAndDenormalsAreZero();
// The calling thread's MXCSR (0 on processors without one).
uint32_t GetFloatingPointControl();
void SetFloatingPointControl(uint32_t value);

}  // namespace platform
