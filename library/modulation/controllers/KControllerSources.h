#pragma once
// The 151 sources a MIDI controller listens to, by their stored index:
// 0 .. 127 control-change numbers, 128 aftertouch, 129 pitch bend, 130 .. 134
// note properties, 135 .. 150 the plug-in's sixteen "Main" controllers.
#include <cstdint>

namespace controllersource {

constexpr int32_t kCount = 151;
constexpr int32_t kControlChanges = 128;
constexpr int32_t kAftertouch = 128;
constexpr int32_t kPitchBend = 129;
constexpr int32_t kVelocity = 130;
constexpr int32_t kVelocityOn = 131;
constexpr int32_t kNoteOnOff = 132;
constexpr int32_t kNoteIndex = 133;
constexpr int32_t kNoteIndexOn = 134;
constexpr int32_t kFirstMain = 135;
constexpr int32_t kMainCount = 16;
constexpr int32_t kDefaultSource = 1;

// The names in index order ("Global 001 Modulation wheel", "Main 16").
const char* const* Names();

}  // namespace controllersource
