#pragma once
// The builds and dispatchers of every kernel family. Private to the kernel
// library: for the kernel table and the tests of the dispatch; callers use
// SimdKernels.h.
#include "dsp/simd/curves/CurveSegmentBuilds.h"
#include "dsp/simd/curves/PhaseWarpBuilds.h"
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/vector/SampleBuilds.h"
#include "dsp/simd/vector/VectorF32Builds.h"
#include "dsp/simd/vector/VectorF64Builds.h"
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"
