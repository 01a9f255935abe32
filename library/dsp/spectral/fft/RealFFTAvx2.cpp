// The AVX2 build of the real FFT engine's transforms: eight butterflies at a
// time in every stage, eight bins at a time between the packed order and the
// split arrays.
#define REAL_FFT_BUILD RealFFTBuilds::avx2
#include "platform/fft/RealFFTLoops.h"
#undef REAL_FFT_BUILD
