#pragma once
// What a derived frame analyser hands out per analysis: one aligned block of
// floats and a small float array (room for 8 values inside the object).
#include "core/containers/KAlignedArray.h"
#include "dsp/support/KFloatArray.h"

struct KAnalysisResult {
    KFloatArray block;
    KAlignedArray<float, 8> values;

    // Frees both; all counts 0.
    void Release() {
        block.Free();
        values.Clear(false, true);
    }
};
