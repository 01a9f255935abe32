#pragma once
// VST 2 pin and speaker records: what kEffGetInputProperties and
// kEffGetOutputProperties fill in, and the arrangement kEffSetSpeakerArrangement
// and kEffGetSpeakerArrangement pass.
#include <cstdint>

namespace vst2 {

// clang-format off
// VstPinProperties::flags
inline constexpr int32_t kVstPinIsActive   = 1 << 0;
inline constexpr int32_t kVstPinIsStereo   = 1 << 1;  // first of a stereo pair
inline constexpr int32_t kVstPinUseSpeaker = 1 << 2;  // arrangementType is valid

// Speaker arrangement types (VstPinProperties::arrangementType, VstSpeakerArrangement::type).
inline constexpr int32_t kSpeakerArrUserDefined = -2;
inline constexpr int32_t kSpeakerArrEmpty       = -1;
inline constexpr int32_t kSpeakerArrMono        = 0;
inline constexpr int32_t kSpeakerArrStereo      = 1;
inline constexpr int32_t kSpeakerArr51          = 15;  // L R C Lfe Ls Rs
inline constexpr int32_t kSpeakerArr71Music     = 23;
inline constexpr int32_t kSpeakerArr80Music     = 25;  // the eight-channel type a plug-in reports
inline constexpr int32_t kSpeakerArr81Music     = 27;
inline constexpr int32_t kNumSpeakerArr         = 29;
// clang-format on

struct VstPinProperties {
    char label[64];  // kVstMaxLabelLen
    int32_t flags;   // kVstPin...
    int32_t arrangementType;
    char shortLabel[8];  // kVstMaxShortLabelLen
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    int32_t type;
    char future[28];
};

// Declared with eight speakers; hosts allocate more for wider layouts.
struct VstSpeakerArrangement {
    int32_t type;
    int32_t numChannels;
    VstSpeakerProperties speakers[8];
};

}  // namespace vst2
