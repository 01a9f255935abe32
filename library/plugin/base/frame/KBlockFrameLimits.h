#pragma once
// Limits the block frame shares between its files.
#include <cstdint>

// Channel pointer tables of the frame live on the stack.
inline constexpr int32_t kMaxFrameChannelPointers = 256;
// A bypass transition counts as complete from this fade on.
inline constexpr double kFadeComplete = 0.9999999999;
// The safety limiter's ceiling (-0.05 dB).
inline constexpr double kLimiterCeiling = 0.9942600727081299;
// A sample of this magnitude or more is a sound (sleep on silence).
inline constexpr float kSilenceThreshold = 1e-8f;
// Nothing beyond this magnitude leaves a block (the frame's output clamp).
inline constexpr float kFrameOutputLimit = 100000.0f;
