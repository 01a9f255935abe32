#pragma once
// The global tables every signal generator reads: 16 waveforms of one period
// (8192 samples each), the plain square that stands in for "Rectangle" in
// oscillator use, 37 step shapes of 1024 samples, and the 53 names (the
// waveforms first, then the shapes). GetWaveformNames builds them on its
// first call; afterwards they are read-only and safe to read from any thread.
#include <cstdint>

#include "core/text/strings/KString.h"

namespace kwaveform {

constexpr int32_t kPeriod = 8192;
constexpr int32_t kWaveformCount = 16;
constexpr int32_t kShapeLength = 1024;
constexpr int32_t kShapeCount = 37;
constexpr int32_t kNameCount = kWaveformCount + kShapeCount;

// Named waveform values of the rest of the framework.
constexpr double kTriangle = 1.0;
constexpr double kSine = 5.0;
constexpr double kRectangle = 11.0;
constexpr double kSaw = 13.0;

}  // namespace kwaveform

// Builds the tables once; later calls return at once.
void GetWaveformNames();
// Waveform index 0..15, shape index 0..36, name index 0..52; GetWaveformNames
// must have run. Indices are not checked.
const float* GetWaveformTable(int32_t index);
const float* GetSquareTable();
const float* GetShapeTable(int32_t index);
const char* GetWaveformName(int32_t index);
// The text of a waveform value (0..15, morphing between neighbours), e.g.
// 5.3 gives "70% Sine, 30% Harmonics"; values outside 0..15 are clamped.
KString WaveformValueText(double value);
