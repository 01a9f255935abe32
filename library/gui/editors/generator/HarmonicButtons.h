#pragma once
// The level and phase buttons of the seven extra harmonics (harmonics 2 to
// 8) of the advanced settings window. Each button carries a code: 2i for the
// level and 2i + 1 for the phase of extra harmonic i (i = harmonic - 2), and
// a change of the button runs the generator's harmonic or harmonic phase
// event with i. GUI thread only.
#include <cstdint>

class KSignalGenerator;

// The code of harmonic's (2..8) level or phase button; -1 outside 2..8.
int32_t HarmonicButtonCode(int32_t harmonic, bool phase);
// Runs the event the code stands for; codes outside 0..13 run none.
void DispatchHarmonicButtonChange(KSignalGenerator& generator, int64_t code);
