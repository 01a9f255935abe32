// The AVX2 build of the real FFT engine's complex stages: eight butterflies
// at a time where a stage's stride allows it.
#define REAL_FFT_BUILD RealFFTStages::avx2
#include "platform/fft/RealFFTStageLoops.h"
#undef REAL_FFT_BUILD
