#pragma once
// The builds of the real FFT engine's transforms (base, AVX2, AVX-512)
// and the choice between them, by the processor's level as for every kernel
// family. Give a KFFT the chosen build with KFFT::SetBuild; every build
// gives the same bits.
#include <cstdint>

#include "platform/fft/KRealFFTBuild.h"

namespace RealFFTBuilds {

// The widest build this processor runs (decided once, on the first call).
const KRealFFTBuild& CurrentBuild();
// The builds this processor runs, base first; returns how many (1 to 3).
int32_t RunnableBuilds(const KRealFFTBuild** builds, int32_t capacity);

}  // namespace RealFFTBuilds
