#pragma once
// VST 3 speaker arrangements: a 64-bit mask of speakers, the channel count is
// the number of bits set.
#include <bit>
#include <cstdint>

namespace vst3 {

using SpeakerArrangement = uint64_t;
using Speaker = uint64_t;

// clang-format off
inline constexpr Speaker kSpeakerL   = 1ull << 0;
inline constexpr Speaker kSpeakerR   = 1ull << 1;
inline constexpr Speaker kSpeakerC   = 1ull << 2;
inline constexpr Speaker kSpeakerLfe = 1ull << 3;
inline constexpr Speaker kSpeakerLs  = 1ull << 4;
inline constexpr Speaker kSpeakerRs  = 1ull << 5;
inline constexpr Speaker kSpeakerM   = 1ull << 19;  // the one speaker of a mono bus

inline constexpr SpeakerArrangement kSpeakerArrEmpty  = 0;
inline constexpr SpeakerArrangement kSpeakerArrMono   = kSpeakerM;
inline constexpr SpeakerArrangement kSpeakerArrStereo = kSpeakerL | kSpeakerR;
inline constexpr SpeakerArrangement kSpeakerArr51     = kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerLfe |
                                                        kSpeakerLs | kSpeakerRs;
// clang-format on

constexpr int32_t ChannelCount(SpeakerArrangement arrangement) { return std::popcount(arrangement); }

}  // namespace vst3
