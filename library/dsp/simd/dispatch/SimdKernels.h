#pragma once
// Every kernel family of the kernel table.
#include "dsp/simd/curves/CurveSegmentKernels.h"
#include "dsp/simd/curves/PhaseWarpKernels.h"
#include "dsp/simd/dispatch/SimdKernelTable.h"
#include "dsp/simd/filters/IirSectionKernels.h"
#include "dsp/simd/vector/SampleKernels.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "dsp/simd/vector/VectorF64Kernels.h"
#include "dsp/simd/waveshapers/Waveshaper.h"
