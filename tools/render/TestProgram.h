#pragma once
// Generated test programs for the render host: a drum-like loop and a
// voice-like sung vowel line, each once quiet and once loud, so that a
// dynamics plug-in shows what it does. Deterministic: same arguments, same samples.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

enum class TestSignal { kProgram, kDrums, kVoice };

// Parses "program", "drums" or "voice"; false for anything else.
bool ParseTestSignal(const std::string& text, TestSignal& signal);

// Planar stereo: channels[0] left, channels[1] right, `seconds` long at
// sampleRate. The program is drums quiet, drums loud, voice quiet, voice loud
// in four equal parts; drums and voice alternate quiet and loud halves.
// gainDb shifts the whole signal (its loud parts peak near -1 dBFS at 0 dB).
std::vector<std::vector<float>> GenerateTestSignal(TestSignal signal, double sampleRate, double seconds, double gainDb);

}  // namespace render
