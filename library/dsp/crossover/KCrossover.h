#pragma once
// The IIR crossover of a multiband plug-in: per split a high-pass, a low-pass
// and an all-pass stage (up to five biquad sections each), designed for one
// of eight slopes, and the per-channel filter memory (KCrossoverState) that
// runs a band's chain of stage instances.
//
// Slopes 0 and 1 split first-order complementary pairs: the bands add up to
// the input exactly. Slope 2 runs each second-order stage once and negates
// the odd bands; slopes 3 to 7 run each Butterworth stage twice
// (Linkwitz-Riley). From slope 2 on, band b also passes the all-pass stages
// of the splits below its lower edge, so all bands carry the same phase and
// add up to the input through every split's all-pass.
//
// Threads: Design on the set-up side; ProcessBand and ProcessAllPass on the
// audio thread (no heap call once the channel's scratch holds a block).
#include <array>
#include <cstdint>
#include <vector>

#include "dsp/simd/filters/KBiquadFilter.h"
#include "dsp/support/KFloatArray.h"

// One stage of a split: up to five sections in series.
struct KCrossoverStage {
    static constexpr int32_t kMaxSections = 5;
    std::array<KBiquadFilter, kMaxSections> sections;
    int32_t count = 0;
};

// The filter memory of one channel: 4 B^2 slots of five section states,
// slot (4 b + g) B + j for band b, group g (0 to 3) and split j.
class KCrossoverState {
public:
    static constexpr int32_t kMaxBands = 6;
    static constexpr int32_t kSlotDoubles = KCrossoverStage::kMaxSections * kBiquadStateSize;

    // Lays the slots out for bands bands and zeroes them when the count
    // differs from the one they were laid out for; nothing otherwise.
    void Prepare(int32_t bands);
    // Zeroes every slot and forgets the layout (the next Prepare starts afresh).
    void Clear();
    double* Slot(int32_t index) { return slots_.data() + static_cast<std::size_t>(index) * kSlotDoubles; }
    int32_t GetStride() const { return stride_; }
    // The running split's carry between the bands of one block; grows only.
    float* Scratch(int32_t count);
    void ReserveScratch(int32_t count) { (void)Scratch(count); }
    void FreeScratch() { scratch_.Free(); }

private:
    std::array<double, static_cast<std::size_t>(4 * kMaxBands * kMaxBands) * kSlotDoubles> slots_{};
    int32_t stride_ = 0;
    KFloatArray scratch_;
};

class KCrossover {
public:
    static constexpr int32_t kSlopes = 8;
    static constexpr int32_t kMaxBands = KCrossoverState::kMaxBands;
    // Channels ProcessBandChannels runs side by side in one kernel call.
    static constexpr int32_t kLaneChannels = 16;

    // bands - 1 ascending split frequencies in Hz; slope 0 to 7 (clamped).
    // Bands are limited to 1 .. kMaxBands.
    void Design(int32_t bands, const double* splits, double sampleRate, int32_t slope);

    // One channel of band b over n samples (in may equal out). Bands of one
    // channel run in ascending order, all of them, every block.
    void ProcessBand(KCrossoverState& state, int32_t band, const float* in, float* out, int32_t n) const;
    // ProcessBand for several channels at once, each with its own state
    // (channel k: states[k], in[k] to out[k]); the IIR sections run the
    // channels side by side. Inputs may equal their own outputs, but no
    // channel's output may overlap another channel's buffers.
    void ProcessBandChannels(KCrossoverState* const* states, int32_t band, const float* const* in, float* const* out,
                             int32_t channels, int32_t n) const;
    // The all-pass of every split in series, through the slots of index x
    // (slopes 2 and up); below, a copy.
    void ProcessAllPass(KCrossoverState& state, int32_t index, const float* in, float* out, int32_t n) const;
    // Band b's chain without the all-pass compensation, from in to out: the
    // magnitude the linear-phase maker takes over (slopes 2 and up).
    void FilterBand(KCrossoverState& state, int32_t band, const float* in, float* out, int32_t n) const;

    int32_t GetBandCount() const { return bands_; }
    int32_t GetSlope() const { return slope_; }
    const KCrossoverStage& HighPass(int32_t j) const { return highPass_[static_cast<std::size_t>(j)]; }
    const KCrossoverStage& LowPass(int32_t j) const { return lowPass_[static_cast<std::size_t>(j)]; }
    const KCrossoverStage& AllPass(int32_t j) const { return allPass_[static_cast<std::size_t>(j)]; }

    // The Butterworth section Qs of a slope from 3 on, highest first.
    static int32_t SectionCount(int32_t slope);
    static double SectionQ(int32_t slope, int32_t section);

private:
    // Appends a stage's sections with the states of one slot to the lists.
    static void Append(const KCrossoverStage& stage, double* slot, KBiquadFilter** sections, double** states,
                       int32_t& count);
    int32_t BuildChain(KCrossoverState& state, int32_t band, KBiquadFilter** sections, double** states) const;

    int32_t bands_ = 1;
    int32_t slope_ = 3;
    // mutable: the kernels take non-const sections (they keep caches there).
    mutable std::vector<KCrossoverStage> highPass_;
    mutable std::vector<KCrossoverStage> lowPass_;
    mutable std::vector<KCrossoverStage> allPass_;
};
