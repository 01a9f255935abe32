// The AVX-512 build of the real FFT engine's transforms: sixteen butterflies
// at a time where a stage's stride allows it, else eight; eight bins at a
// time between the packed order and the split arrays.
#define REAL_FFT_BUILD RealFFTBuilds::avx512
#include "platform/fft/RealFFTLoops.h"
#undef REAL_FFT_BUILD
