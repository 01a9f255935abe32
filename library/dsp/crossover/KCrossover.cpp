#include "dsp/crossover/KCrossover.h"

#include <algorithm>
#include <cstring>

#include "dsp/simd/filters/IirSectionKernels.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"

namespace {

// Design codes of the biquad section.
constexpr int kLowPass2 = 4;
constexpr int kHighPass2 = 5;
constexpr int kAllPass2 = 10;
constexpr int kAllPass1 = 11;
constexpr int kOnePoleLowPass = 12;
constexpr int kOnePoleHighPass = 13;
constexpr int kBilinearLowPass = 14;
constexpr int kBilinearHighPass = 15;

// Pole Qs of the Butterworth low-pass of order 2 x sections, highest first,
// for the slopes 3 ("24dB/oct") to 7 ("120dB/oct").
// clang-format off
constexpr double kButterworthQ[5][5] = {
    {0.7071067812},
    {1.3065629649, 0.5411961001},
    {1.9318516526, 0.7071067812, 0.5176380902},
    {2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791},
    {3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629},
};
// clang-format on

constexpr int32_t kMaxChain = 4 * KCrossover::kMaxBands * KCrossover::kMaxBands;

}  // namespace

void KCrossoverState::Prepare(int32_t bands) {
    if (bands == stride_) return;
    stride_ = bands;
    slots_.fill(0.0);
}

void KCrossoverState::Clear() {
    slots_.fill(0.0);
    stride_ = 0;
}

float* KCrossoverState::Scratch(int32_t count) {
    if (count > scratch_.Count()) scratch_.SetCount(count);
    return scratch_.Data();
}

int32_t KCrossover::SectionCount(int32_t slope) { return slope >= 3 && slope <= 7 ? slope - 2 : 1; }

double KCrossover::SectionQ(int32_t slope, int32_t section) {
    if (slope < 3 || slope > 7 || section < 0 || section >= SectionCount(slope)) return 0.5;
    return kButterworthQ[slope - 3][section];
}

void KCrossover::Design(int32_t bands, const double* splits, double sampleRate, int32_t slope) {
    bands_ = std::clamp(bands, 1, kMaxBands);
    slope_ = std::clamp(slope, 0, kSlopes - 1);
    const auto splitCount = static_cast<std::size_t>(bands_ - 1);
    highPass_.resize(splitCount);
    lowPass_.resize(splitCount);
    allPass_.resize(static_cast<std::size_t>(bands_));
    for (auto& stage : allPass_) stage.count = 0;
    for (std::size_t j = 0; j < splitCount; ++j) {
        const double f = splits[j];
        KCrossoverStage& hp = highPass_[j];
        KCrossoverStage& lp = lowPass_[j];
        KCrossoverStage& ap = allPass_[j];
        if (slope_ < 2) {
            hp.sections[0].Design(slope_ == 0 ? kBilinearHighPass : kOnePoleHighPass, 0.0, f, sampleRate, 0.5);
            lp.sections[0].Design(slope_ == 0 ? kBilinearLowPass : kOnePoleLowPass, 0.0, f, sampleRate, 0.5);
            hp.count = lp.count = 1;
            ap.count = 0;
        } else if (slope_ == 2) {
            hp.sections[0].Design(kHighPass2, 0.0, f, sampleRate, 0.5);
            lp.sections[0].Design(kLowPass2, 0.0, f, sampleRate, 0.5);
            ap.sections[0].Design(kAllPass1, 0.0, f, sampleRate, 0.5);
            hp.count = lp.count = ap.count = 1;
        } else {
            const int32_t n = SectionCount(slope_);
            for (int32_t k = 0; k < n; ++k) {
                const double q = SectionQ(slope_, k);
                hp.sections[static_cast<std::size_t>(k)].Design(kHighPass2, 0.0, f, sampleRate, q);
                lp.sections[static_cast<std::size_t>(k)].Design(kLowPass2, 0.0, f, sampleRate, q);
                ap.sections[static_cast<std::size_t>(k)].Design(kAllPass2, 0.0, f, sampleRate, q);
            }
            hp.count = lp.count = ap.count = n;
        }
    }
}

void KCrossover::Append(const KCrossoverStage& stage, double* slot, KBiquadFilter** sections, double** states,
                        int32_t& count) {
    for (int32_t k = 0; k < stage.count && count < kMaxChain; ++k) {
        sections[count] = const_cast<KBiquadFilter*>(&stage.sections[static_cast<std::size_t>(k)]);
        states[count] = slot + static_cast<std::size_t>(k) * kBiquadStateSize;
        ++count;
    }
}

int32_t KCrossover::BuildChain(KCrossoverState& state, int32_t b, KBiquadFilter** sections, double** states) const {
    const int32_t B = bands_;
    const bool twice = slope_ > 2;
    int32_t count = 0;
    if (b >= 1) {
        const KCrossoverStage& hp = highPass_[static_cast<std::size_t>(b - 1)];
        Append(hp, state.Slot(4 * b * B), sections, states, count);
        if (twice) Append(hp, state.Slot(4 * b * B + 1), sections, states, count);
    }
    for (int32_t j = b; j <= B - 2; ++j) {
        const KCrossoverStage& lp = lowPass_[static_cast<std::size_t>(j)];
        Append(lp, state.Slot((4 * b + 2) * B + j), sections, states, count);
        if (twice) Append(lp, state.Slot((4 * b + 3) * B + j), sections, states, count);
    }
    return count;
}

void KCrossover::ProcessBand(KCrossoverState& state, int32_t b, const float* in, float* out, int32_t n) const {
    const int32_t B = bands_;
    if (n <= 0) return;
    if (b < 0 || b >= B || B < 2) {
        if (in != out) KVec::Copy(in, out, n);
        return;
    }
    state.Prepare(B);
    if (slope_ < 2) {
        // The scratch carries what lies above the splits done so far.
        float* rest = nullptr;
        if (b >= 1) {
            rest = state.Scratch(n);
            KCrossoverStage& hp = highPass_[static_cast<std::size_t>(b - 1)];
            SimdKernels::IirProcessCascade(hp.sections.data(), state.Slot(4 * (b - 1) * B), hp.count,
                                           b == 1 ? in : rest, rest, n, 0);
        }
        if (b < B - 1) {
            KCrossoverStage& lp = lowPass_[static_cast<std::size_t>(b)];
            SimdKernels::IirProcessCascade(lp.sections.data(), state.Slot((4 * b + 2) * B), lp.count,
                                           b == 0 ? in : rest, out, n, 0);
        } else {
            KVec::Copy(rest, out, n);
        }
        return;
    }
    // The scratch carries the input through the all-pass stages below band b.
    const float* start = in;
    if (b >= 2) {
        float* passed = state.Scratch(n);
        KCrossoverStage& ap = allPass_[static_cast<std::size_t>(b - 2)];
        SimdKernels::IirProcessCascade(ap.sections.data(), state.Slot((4 * b + 1) * B + b - 2), ap.count,
                                       b == 2 ? in : passed, passed, n, 0);
        start = passed;
    }
    KBiquadFilter* sections[kMaxChain];
    double* states[kMaxChain];
    const int32_t count = BuildChain(state, b, sections, states);
    SimdKernels::IirProcessCascadeIndirect(sections, states, count, start, out, n, 0);
    if (slope_ == 2 && (b & 1) != 0) SimdKernels::VectorF32_02(out, n);
}

void KCrossover::ProcessBandChannels(KCrossoverState* const* states, int32_t b, const float* const* in,
                                     float* const* out, int32_t channels, int32_t n) const {
    if (n <= 0 || channels <= 0) return;
    const int32_t B = bands_;
    if (slope_ < 2 || b < 0 || b >= B || B < 2 || channels > kLaneChannels) {
        for (int32_t c = 0; c < channels; ++c) ProcessBand(*states[c], b, in[c], out[c], n);
        return;
    }
    const float* start[kLaneChannels];
    float* passed[kLaneChannels];
    double* cells[kLaneChannels];
    for (int32_t c = 0; c < channels; ++c) {
        states[c]->Prepare(B);
        start[c] = in[c];
    }
    if (b >= 2) {
        const KCrossoverStage& ap = allPass_[static_cast<std::size_t>(b - 2)];
        for (int32_t c = 0; c < channels; ++c) passed[c] = states[c]->Scratch(n);
        for (int32_t k = 0; k < ap.count; ++k) {
            for (int32_t c = 0; c < channels; ++c)
                cells[c] = states[c]->Slot((4 * b + 1) * B + b - 2) + static_cast<std::size_t>(k) * kBiquadStateSize;
            const float* const* from = (k == 0 && b == 2) ? in : static_cast<const float* const*>(passed);
            SimdKernels::IirProcessSectionChannelsF32(
                const_cast<KBiquadFilter*>(&ap.sections[static_cast<std::size_t>(k)]), cells, from, passed, channels,
                n);
        }
        for (int32_t c = 0; c < channels; ++c) start[c] = passed[c];
    }
    KBiquadFilter* sections[kMaxChain];
    double* chainStates[kLaneChannels][kMaxChain];
    int32_t count = 0;
    for (int32_t c = 0; c < channels; ++c) count = BuildChain(*states[c], b, sections, chainStates[c]);
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t c = 0; c < channels; ++c) cells[c] = chainStates[c][i];
        const float* const* from = i == 0 ? static_cast<const float* const*>(start) : out;
        SimdKernels::IirProcessSectionChannelsF32(sections[i], cells, from, out, channels, n);
    }
    if (count == 0)
        for (int32_t c = 0; c < channels; ++c)
            if (start[c] != out[c]) KVec::Copy(start[c], out[c], n);
    if (slope_ == 2 && (b & 1) != 0)
        for (int32_t c = 0; c < channels; ++c) SimdKernels::VectorF32_02(out[c], n);
}

void KCrossover::ProcessAllPass(KCrossoverState& state, int32_t index, const float* in, float* out, int32_t n) const {
    if (n <= 0) return;
    if (slope_ < 2 || bands_ < 2) {
        if (in != out) KVec::Copy(in, out, n);
        return;
    }
    const int32_t B = bands_;
    state.Prepare(B);
    const int32_t x = std::clamp(index, 0, B - 1);
    KBiquadFilter* sections[kMaxChain];
    double* states[kMaxChain];
    int32_t count = 0;
    for (int32_t j = 0; j <= B - 2; ++j)
        Append(allPass_[static_cast<std::size_t>(j)], state.Slot((4 * x + 1) * B + j), sections, states, count);
    SimdKernels::IirProcessCascadeIndirect(sections, states, count, in, out, n, 0);
}

void KCrossover::FilterBand(KCrossoverState& state, int32_t b, const float* in, float* out, int32_t n) const {
    if (n <= 0) return;
    const int32_t B = bands_;
    if (b < 0 || b >= B || B < 2) {
        if (in != out) KVec::Copy(in, out, n);
        return;
    }
    state.Prepare(B);
    KBiquadFilter* sections[kMaxChain];
    double* states[kMaxChain];
    const int32_t count = BuildChain(state, b, sections, states);
    SimdKernels::IirProcessCascadeIndirect(sections, states, count, in, out, n, 0);
    if (slope_ == 2 && (b & 1) != 0) SimdKernels::VectorF32_02(out, n);
}
