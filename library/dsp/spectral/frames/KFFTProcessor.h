#pragma once
// Short-time Fourier processor: collects the samples of several channels into
// overlapping frames of N, windows each frame with the complementary Hann
// window and transforms it; the virtual ProcessSpectrum turns the input
// spectra of the frame into output spectra, which are transformed back,
// scaled and overlap-added into per-channel accumulation buffers, one hop of
// finished output per frame. The output is the input delayed by exactly N
// samples, whatever the block sizes.
//
// Channels are organised in groups: the buffer of channel c in group g is
// entry g * stride + c of a table (entries with c >= channels are null). The
// caller's input and output arrays of channel pointers use the same indexing.
// Spectra are N floats in the packed real order of KFFT.
//
// The owner writes the settings (frame size, overlap, channels, stride,
// groups, synthesis window), calls Setup, then Reset before the first block.
// Storage is laid out in Setup; Process allocates nothing but the transform's
// work buffer on its first use.
#include "core/containers/KAlignedArray.h"
#include "dsp/spectral/frames/KOverlapAnalyzer.h"
#include "dsp/support/KDspArray.h"
#include "dsp/support/KFloatArray.h"

#include <cstdint>

class KFFTProcessor : public KOverlapAnalyzer {
public:
    // Frame size 0, overlap 0.875, one channel, stride 1, one input and one
    // output group, no synthesis window, no storage.
    KFFTProcessor();
    ~KFFTProcessor() override;

    // Applies the settings: the frame geometry (regenerating the window and
    // resetting when N or the overlap samples changed), stride = channels
    // when both group counts are at most 1, and the tables and storage.
    // Throws KException (code 2) for a frame size that is not 0 or a power
    // of two, a negative channel or group count, or a stride below the
    // channel count; nothing is laid out then.
    void Setup() override;
    // When N is not 0: fill = overlap samples, read offset 0, frames and
    // accumulation buffers zeroed.
    void Reset() override;

    // Processes count samples of every input channel and writes count samples
    // to every output channel. With null outputs the frames are analysed and
    // the hook runs, but nothing is resynthesised. A processor that is not
    // laid out for its frame size (no Setup, or N < 1) writes silence.
    void Process(const float* const* inputs, float* const* outputs, int32_t count);

    void SetChannels(int32_t channels) { channels_ = channels; }
    int32_t GetChannels() const { return channels_; }
    void SetStride(int32_t stride) { stride_ = stride; }
    int32_t GetStride() const { return stride_; }
    void SetInputGroups(int32_t groups) { inputGroups_ = groups; }
    int32_t GetInputGroups() const { return inputGroups_; }
    void SetOutputGroups(int32_t groups) { outputGroups_ = groups; }
    int32_t GetOutputGroups() const { return outputGroups_; }
    void SetSynthesisWindow(bool on) { synthesisWindow_ = on; }
    bool GetSynthesisWindow() const { return synthesisWindow_; }

    int32_t GetReadOffset() const { return framePosition_; }
    int32_t GetFill() const { return secondPosition_; }
    int32_t GetHop() const { return frameSize_ - overlapSamples_; }
    // The delay from input to output in samples.
    int32_t GetLatency() const { return frameSize_; }

    // Tables of g * stride + c entries (null where c >= channels).
    const KDspArray<float*>& FrameTable() const { return frameTable_; }
    const KDspArray<float*>& AccumulationTable() const { return accumulationTable_; }
    const KDspArray<float*>& InputSpectrumTable() const { return inputSpectrumTable_; }
    const KDspArray<float*>& OutputSpectrumTable() const { return outputSpectrumTable_; }

protected:
    // The hook: input spectra (input groups x stride entries) to output
    // spectra (output groups x stride entries), N floats each. The base does
    // nothing, so the output spectra keep what they held.
    virtual void ProcessSpectrum(float* const* inputSpectra, float* const* outputSpectra, int32_t n);

private:
    bool LaidOut() const;
    void Synthesise(float* accumulation, float* spectrum, float* output, int32_t produced, int32_t m);

    bool synthesisWindow_ = false;
    KFloatArray frameStorage_;
    KFloatArray accumulationStorage_;
    KDspArray<float*> frameTable_;
    KDspArray<float*> accumulationTable_;
    KFloatArray inputSpectrumStorage_;
    KFloatArray outputSpectrumStorage_;
    KDspArray<float*> inputSpectrumTable_;
    KDspArray<float*> outputSpectrumTable_;
    int32_t channels_ = 1;
    int32_t stride_ = 1;
    int32_t inputGroups_ = 1;
    int32_t outputGroups_ = 1;
    // The frame size the storage was laid out for by the last Setup.
    int32_t laidOutSize_ = 0;
};
