#include "dsp/spectral/frames/KFFTProcessor.h"

#include "core/errors/KException.h"
#include "platform/vector/KVec.h"

#include <cmath>
#include <cstdint>

namespace {

// Entry g * stride + c of the table points at offset (g * channels + c) *
// length of the storage; every other entry is null.
void PointTable(KDspArray<float*>& table, int32_t entries, KFloatArray& storage, int32_t groups, int32_t channels,
                int32_t stride, int32_t length) {
    DspSetCount(table, entries);
    DspZero(table);
    for (int32_t g = 0; g < groups; ++g) {
        for (int32_t c = 0; c < channels; ++c) {
            table[g * stride + c] = storage.Data() + static_cast<std::size_t>(g * channels + c) * length;
        }
    }
}

}  // namespace

KFFTProcessor::KFFTProcessor() = default;

KFFTProcessor::~KFFTProcessor() = default;

void KFFTProcessor::Setup() {
    const int32_t n = frameSize_;
    if (n < 0 || (n & (n - 1)) != 0) {
        throw KException("FFT frame size must be a power of two.", KException::InvalidArgument);
    }
    if (channels_ < 0 || inputGroups_ < 0 || outputGroups_ < 0) {
        throw KException("Invalid channel layout of the FFT processor.", KException::InvalidArgument);
    }
    if (inputGroups_ <= 1 && outputGroups_ <= 1) { stride_ = channels_; }
    if (stride_ < channels_) {
        throw KException("Invalid channel layout of the FFT processor.", KException::InvalidArgument);
    }
    const int64_t groups = inputGroups_ > outputGroups_ ? inputGroups_ : outputGroups_;
    if (2 * groups * channels_ * static_cast<int64_t>(n) > INT32_MAX || groups * stride_ > INT32_MAX) {
        throw KException("Invalid channel layout of the FFT processor.", KException::InvalidArgument);
    }

    bool reset = false;
    if (n != 0) {
        const int32_t previousOverlap = overlapSamples_;
        ComputeGeometry();
        if (window_.GetSize() != static_cast<uint32_t>(n)) {
            window_.Update(n, SignalWindow::kHann, true);
            reset = true;
        } else if (overlapSamples_ != previousOverlap) {
            reset = true;
        }
    }

    const int32_t c = channels_;
    const int32_t gi = inputGroups_;
    const int32_t go = outputGroups_;
    frameStorage_.SetCount(c * gi * n);
    inputSpectrumStorage_.SetCount(c * gi * n);
    accumulationStorage_.SetCount(2 * c * go * n);
    outputSpectrumStorage_.SetCount(c * go * n);
    PointTable(frameTable_, gi * stride_, frameStorage_, gi, c, stride_, n);
    PointTable(inputSpectrumTable_, gi * stride_, inputSpectrumStorage_, gi, c, stride_, n);
    PointTable(accumulationTable_, go * stride_, accumulationStorage_, go, c, stride_, 2 * n);
    PointTable(outputSpectrumTable_, go * stride_, outputSpectrumStorage_, go, c, stride_, n);
    laidOutSize_ = n;

    // The window and the frame storage are laid out before the reset clears
    // the buffers, so the reset always sees storage of the new size.
    if (reset) { Reset(); }
}

void KFFTProcessor::Reset() {
    if (frameSize_ == 0) { return; }
    KOverlapAnalyzer::Reset();
    KVec::Zero(frameStorage_.Data(), frameStorage_.Count());
    KVec::Zero(accumulationStorage_.Data(), accumulationStorage_.Count());
}

bool KFFTProcessor::LaidOut() const {
    const int32_t n = frameSize_;
    return n >= 1 && laidOutSize_ == n && window_.Count() == n && overlapSamples_ < n && secondPosition_ >= 0 &&
           secondPosition_ <= n && framePosition_ >= 0 && framePosition_ < n;
}

void KFFTProcessor::ProcessSpectrum(float* const*, float* const*, int32_t) {}

void KFFTProcessor::Synthesise(float* accumulation, float* spectrum, float* output, int32_t produced, int32_t m) {
    const int32_t n = frameSize_;
    const int32_t v = overlapSamples_;
    const int32_t hop = n - v;
    fft_.Inverse(spectrum);
    const float scale = fft_.GetScale();
    if (std::fabs(scale - 1.0f) >= 1e-10f) { KVec::MulCInPlace(scale, spectrum, n); }
    if (synthesisWindow_) { KVec::Mul(spectrum, window_.Samples(), spectrum, n); }
    float* tail = accumulation + (n - v);
    KVec::Add(tail, spectrum, tail, n);
    if (output != nullptr) { KVec::Copy(accumulation + framePosition_, output + produced, m); }
    KVec::Move(accumulation + hop, accumulation, n + v);
    KVec::Zero(accumulation + n + v, n - v);
}

void KFFTProcessor::Process(const float* const* inputs, float* const* outputs, int32_t count) {
    if (count <= 0) { return; }
    const int32_t c = channels_;
    if (!LaidOut()) {
        if (outputs != nullptr) {
            for (int32_t g = 0; g < outputGroups_; ++g) {
                for (int32_t ch = 0; ch < c; ++ch) {
                    if (float* out = outputs[g * stride_ + ch]) { KVec::Zero(out, count); }
                }
            }
        }
        return;
    }
    const int32_t n = frameSize_;
    const int32_t v = overlapSamples_;
    const int32_t hop = n - v;

    // The inverse does not divide by N; the scale brings a spectrum that the
    // hook passes on unchanged back to unit gain after the overlap-add.
    const float sum = synthesisWindow_ ? window_.GetSumOfSquares() : window_.GetSum();
    fft_.SetDivideFlag(false);
    fft_.SetScale(sum != 0.0f ? static_cast<float>(hopFraction_ / sum) : 1.0f);
    if (!fft_.SetSize(n)) { return; }
    fft_.AllocateWorkBuffer();

    int32_t inputRemaining = count;
    int32_t outputRemaining = count;
    int32_t consumed = 0;
    int32_t produced = 0;
    while (inputRemaining > 0) {
        const int32_t room = n - secondPosition_;
        const int32_t k = inputRemaining < room ? inputRemaining : room;
        for (int32_t g = 0; g < inputGroups_; ++g) {
            for (int32_t ch = 0; ch < c; ++ch) {
                const int32_t entry = g * stride_ + ch;
                float* frame = frameTable_[entry] + secondPosition_;
                if (inputs[entry] != nullptr) {
                    KVec::Copy(inputs[entry] + consumed, frame, k);
                } else {
                    KVec::Zero(frame, k);
                }
            }
        }
        secondPosition_ += k;
        if (secondPosition_ < n) { break; }

        for (int32_t g = 0; g < inputGroups_; ++g) {
            for (int32_t ch = 0; ch < c; ++ch) {
                const int32_t entry = g * stride_ + ch;
                float* spectrum = inputSpectrumTable_[entry];
                KVec::Mul(frameTable_[entry], window_.Samples(), spectrum, n);
                fft_.Forward(spectrum);
            }
        }
        ProcessSpectrum(inputSpectrumTable_.Data(), outputSpectrumTable_.Data(), n);

        const int32_t m = outputRemaining < hop ? outputRemaining : hop;
        if (outputs != nullptr) {
            for (int32_t g = 0; g < outputGroups_; ++g) {
                for (int32_t ch = 0; ch < c; ++ch) {
                    const int32_t entry = g * stride_ + ch;
                    Synthesise(accumulationTable_[entry], outputSpectrumTable_[entry], outputs[entry], produced, m);
                }
            }
        }
        for (int32_t g = 0; g < inputGroups_; ++g) {
            for (int32_t ch = 0; ch < c; ++ch) {
                float* frame = frameTable_[g * stride_ + ch];
                KVec::Move(frame + hop, frame, v);
            }
        }
        consumed += k;
        produced += m;
        inputRemaining -= k;
        outputRemaining -= m;
        framePosition_ += m - hop;
        secondPosition_ = v;
    }
    if (outputRemaining > 0) {
        if (outputs != nullptr) {
            for (int32_t g = 0; g < outputGroups_; ++g) {
                for (int32_t ch = 0; ch < c; ++ch) {
                    const int32_t entry = g * stride_ + ch;
                    if (outputs[entry] != nullptr) {
                        KVec::Copy(accumulationTable_[entry] + framePosition_, outputs[entry] + produced,
                                   outputRemaining);
                    }
                }
            }
        }
        framePosition_ += outputRemaining;
    }
}
