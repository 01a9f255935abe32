// The AVX-512 build of the real FFT engine's complex stages: sixteen
// butterflies at a time where a stage's stride allows it, else eight.
#define REAL_FFT_BUILD RealFFTStages::avx512
#include "platform/fft/RealFFTStageLoops.h"
#undef REAL_FFT_BUILD
