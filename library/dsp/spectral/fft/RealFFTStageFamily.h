#pragma once
// The builds of the real FFT engine's complex stages (base, AVX2, AVX-512)
// and the choice between them, by the processor's level as for every kernel
// family. Give a KFFT the chosen build with KFFT::SetStageBuild; every build
// gives the same bits.
#include <cstdint>

#include "platform/fft/KRealFFTStages.h"

namespace RealFFTStages {

// The widest build this processor runs (decided once, on the first call).
const KRealFFTStageBuild& CurrentBuild();
// The builds this processor runs, base first; returns how many (1 to 3).
int32_t RunnableBuilds(const KRealFFTStageBuild** builds, int32_t capacity);

}  // namespace RealFFTStages
