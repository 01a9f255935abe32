#pragma once
// Base of analysers that keep their own buffers: the frame geometry, a
// complementary Hann window and one FFT set-up. Derived analysers override
// Setup and Reset and call these versions.
#include "dsp/spectral/frames/KFrameGeometry.h"

#include <cstdint>

class KOverlapAnalyzer : public KFrameGeometry {
public:
    KOverlapAnalyzer();
    ~KOverlapAnalyzer() override;
    KOverlapAnalyzer(const KOverlapAnalyzer&) = delete;
    KOverlapAnalyzer& operator=(const KOverlapAnalyzer&) = delete;

    // Nothing when N is 0. Otherwise the frame geometry; a window of another
    // size is regenerated (complementary Hann of size N) and Reset runs; with
    // the same size Reset runs only when the overlap samples changed.
    // Throws KException (code 2) when N is neither 0 nor a power of two.
    virtual void Setup();
    // Nothing when N is 0. Otherwise the frame geometry again, the second
    // position = overlap samples, the frame position = 0.
    virtual void Reset();

    int32_t GetFramePosition() const { return framePosition_; }
    int32_t GetSecondPosition() const { return secondPosition_; }

protected:
    int32_t framePosition_ = 0;
    int32_t secondPosition_ = 0;
};
