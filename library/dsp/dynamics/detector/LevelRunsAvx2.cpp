// The AVX2 build of the detector's log-release loop (compiled with -mavx2).
#define LEVEL_RUNS_BUILD avx2
#include "dsp/dynamics/detector/LevelRunLoops.h"
