#pragma once
// Every kernel family of the kernel table.
#include "dsp/simd/CurveSegmentKernels.h"
#include "dsp/simd/IirSectionKernels.h"
#include "dsp/simd/PhaseWarpKernels.h"
#include "dsp/simd/SampleKernels.h"
#include "dsp/simd/SimdKernelTable.h"
#include "dsp/simd/VectorF32Kernels.h"
#include "dsp/simd/VectorF64Kernels.h"
#include "dsp/simd/Waveshaper.h"
