// The block road of the multiband plug-in base: gains, the band split of
// each mode, the band plug-ins, dry/wet, the sum and the outputs.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/errors/KGuard.h"
#include "core/math/KDecibels.h"
#include "core/memory/KPooledBuffer.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "multiband/KAudioPluginMB.h"
#include "platform/vector/KVec.h"

namespace {

constexpr double kTiny = 1e-10;
// Pointer tables live on the stack: at most this many slots (buses x stride).
constexpr int32_t kMaxSlots = 256;

using SlotTable = std::array<float*, kMaxSlots>;

// Pooled scratch returned on every way out.
class PooledBlock {
public:
    explicit PooledBlock(int64_t floats)
        : block_(floats > 0 ? AllocatePooledBuffer(static_cast<int32_t>(floats * 4)) : nullptr) {}
    ~PooledBlock() { ReleasePooledBuffer(block_); }
    PooledBlock(const PooledBlock&) = delete;
    PooledBlock& operator=(const PooledBlock&) = delete;
    float* Data() const { return block_ != nullptr ? static_cast<float*>(block_->data) : nullptr; }

private:
    KPooledBuffer* block_;
};

// dst = src x (a + i s): a ramp, a constant, or a copy.
void GainStage(const float* src, float* dst, int32_t n, double start, double step) {
    const auto a = static_cast<float>(start);
    const auto s = static_cast<float>(step);
    if (std::fabs(s) >= kTiny) {
        SimdKernels::MultiplyByRamp(dst, src, n, a, s);
    } else if (std::fabs(a - 1.0f) >= kTiny) {
        KVec::MulC(src, a, dst, n);
    } else if (src != dst) {
        KVec::Copy(src, dst, n);
    }
}

// The smoothed block of a decibel parameter: old and new linear gains.
void BlockRamp(KParameterDouble& p, double& oldValue, double& newValue) {
    newValue = p.GetProcessingValue();
    oldValue = p.GetRampStart();
    if (std::fabs(newValue - oldValue) >= kTiny)
        p.MoveRampStart(newValue);
    else
        oldValue = newValue;
}

}  // namespace

KMultiBandBlockGains KAudioPluginMB::BlockGains(int32_t n, double& outStart, double& outEnd) {
    KMultiBandBlockGains g;
    const uint8_t o = parameterOptions_;
    double a = 0.0, b = 0.0;
    if ((o & kDefineInputGain) != 0) {
        BlockRamp(inputGain_, a, b);
        g.inputStart = DecibelsToGain(a);
        g.inputEnd = DecibelsToGain(b);
    }
    outStart = outEnd = outputFactor_;
    if ((o & kDefineOutputGain) != 0) {
        BlockRamp(outputGain_, a, b);
        outStart *= DecibelsToGain(a);
        outEnd *= DecibelsToGain(b);
    }
    if ((o & kDefineTempGain) != 0) {
        BlockRamp(tempGain_, a, b);
        g.inputStart *= DecibelsToGain(a);
        g.inputEnd *= DecibelsToGain(b);
        outStart *= std::exp(-a * kNeperPerDecibel * tempGainReversal_);
        outEnd *= std::exp(-b * kNeperPerDecibel * tempGainReversal_);
    }
    auto mix = [n](KParameterDouble& p, uint8_t full, uint8_t zero, float& start, float& step, bool& ramping) {
        ramping = false;
        step = 0.0f;
        if (full != 0) {
            start = 1.0f;
        } else if (zero != 0) {
            start = 0.0f;
        } else {
            double from = 0.0, to = 0.0;
            BlockRamp(p, from, to);
            start = static_cast<float>(from);
            if (from != to) {
                ramping = true;
                step = static_cast<float>((to - from) / static_cast<float>(n));
            }
        }
    };
    if ((o & kDefineDryWet) != 0) {
        mix(dryWet_, dryWet100_, dryWet0_, g.wetStart, g.wetStep, g.wetRamping);
        g.wetEnd = g.wetStart + static_cast<float>(n) * g.wetStep;
    }
    if ((o & kDefineDryWet2) != 0) mix(dryWet2_, dryWet2100_, dryWet20_, g.dryStart, g.dryStep, g.dryRamping);
    return g;
}

void KAudioPluginMB::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
    if (count <= 0 || outputs == nullptr) return;
    const bool ran = KGuardedVoid("KAudioPluginMB::ProcessBasicPlugin", [&] { ProcessBlock(inputs, outputs, count); });
    if (ran) return;
    // A block that failed part way leaves no half-written output: the dry input.
    const int32_t channels = GetProcessedChannelCount();
    const int32_t stride = GetChannelStride();
    for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus) {
        for (int32_t c = 0; c < channels; ++c) {
            float* out = outputs[bus * stride + c];
            if (out == nullptr) continue;
            const float* in = inputs != nullptr && bus < GetInputBusCount() ? inputs[bus * stride + c] : nullptr;
            if (in != nullptr) {
                if (in != out) KVec::Copy(in, out, count);
            } else {
                KVec::Zero(out, count);
            }
        }
    }
}

void KAudioPluginMB::ProcessBlock(float** inputs, float** outputs, int32_t n) {
    const int32_t channels = GetProcessedChannelCount();
    const int32_t stride = GetChannelStride();
    const int32_t inBuses = GetInputBusCount();
    const int32_t outBuses = GetOutputBusCount();
    if (inputs == nullptr || channels <= 0 || stride * std::max(inBuses, outBuses) > kMaxSlots) {
        throw KException("The multiband block has no input or too many channels.", KException::InvalidArgument);
    }
    if (rebuildRequest_.exchange(false, std::memory_order_acq_rel))
        DesignCrossover(std::min(crossoverType_.Value().Get(), static_cast<int32_t>(kSerial)), false);
    const bool feeds = (parameterOptions_ & kAllBands) == 0;
    if (feeds && inBuses >= 1) {
        analyzer_.FeedSignal(0, inputs, n, channels);
        if (inBuses == 2) analyzer_.FeedSignal(2, inputs + stride, n, channels);
    }
    double outStart = 1.0, outEnd = 1.0;
    const KMultiBandBlockGains gains = BlockGains(n, outStart, outEnd);

    const int32_t B = activeBands_;
    const int64_t per = n;
    const int64_t sumCount = static_cast<int64_t>(outBuses) * channels;
    const int64_t inCount = static_cast<int64_t>(inBuses) * channels;
    const int64_t bandOutCount = B != 1 ? sumCount : 0;
    PooledBlock scratch((sumCount + inCount + bandOutCount) * per);
    float* base = scratch.Data();
    SlotTable bandIn{}, bandOut{}, sum{};
    for (int32_t bus = 0; bus < outBuses; ++bus)
        for (int32_t c = 0; c < channels; ++c) {
            float* s = base + (static_cast<int64_t>(bus) * channels + c) * per;
            KVec::Zero(s, n);
            sum[static_cast<std::size_t>(bus * stride + c)] = s;
        }
    for (int32_t bus = 0; bus < inBuses; ++bus)
        for (int32_t c = 0; c < channels; ++c)
            bandIn[static_cast<std::size_t>(bus * stride + c)] =
                base + (sumCount + static_cast<int64_t>(bus) * channels + c) * per;

    PooledBlock trackBlock(activeMode_ == kLevel ? per : 0);
    float* track = nullptr;
    if (activeMode_ == kLevel) {
        DesignCrossover(kLevel, true);
        track = trackBlock.Data();
        const double now = levelValue_.GetProcessingValue();
        const double from = levelTrackStart_;
        if (std::fabs(now - from) >= kTiny) {
            levelTrackStart_ = now;
            for (int32_t i = 0; i < n; ++i) {
                const auto x = static_cast<float>(from + i * (now - from) / n);
                const float sq = std::max(std::max(x * x, 1e-4f), 1e-15f);
                track[i] = std::log(sq) * kDecibelsPerNeperF;
            }
        } else {
            const auto v = static_cast<float>(now);
            const float sq = std::max(v * v, 1e-4f);
            KVec::Set(static_cast<float>(kDecibelsPerNeper * std::log(static_cast<double>(sq))), track, n);
        }
    }

    float** out = nullptr;
    if (B <= 1) {
        if (master_ != nullptr) {
            bandOut = sum;
        } else {
            for (int32_t i = 0; i < stride * outBuses; ++i) bandOut[static_cast<std::size_t>(i)] = outputs[i];
        }
        SplitBand(gains, 0, inputs, inputs, bandIn.data(), n, track);
        ProcessBand(gains, 0, bandIn.data(), bandOut.data(), sum.data(), n);
        out = bandOut.data();
    } else if (activeMode_ == kSerial) {
        for (int32_t b = 0; b < B; ++b) {
            SplitBand(gains, b, inputs, b == 0 ? inputs : outputs, bandIn.data(), n, track);
            ProcessBand(gains, b, bandIn.data(), outputs, outputs, n);
        }
        out = outputs;
    } else {
        for (int32_t bus = 0; bus < outBuses; ++bus)
            for (int32_t c = 0; c < channels; ++c)
                bandOut[static_cast<std::size_t>(bus * stride + c)] =
                    base + (sumCount + inCount + static_cast<int64_t>(bus) * channels + c) * per;
        for (int32_t b = 0; b < B; ++b) {
            SplitBand(gains, b, inputs, inputs, bandIn.data(), n, track);
            ProcessBand(gains, b, bandIn.data(), bandOut.data(), sum.data(), n);
        }
        out = sum.data();
    }

    if (std::fabs(outStart - 1.0) >= kTiny || std::fabs(outEnd - 1.0) >= kTiny) {
        double g0 = outStart, g1 = outEnd;
        if ((parameterOptions_ & kDefineDryWet) != 0 && mbDryWetAffectsOutputGain_ != 0) {
            g0 = (1.0 - gains.wetStart) + gains.wetStart * g0;
            g1 = (1.0 - gains.wetEnd) + gains.wetEnd * g1;
        }
        for (int32_t bus = 0; bus < outBuses; ++bus)
            for (int32_t c = 0; c < channels; ++c) {
                float* x = out[bus * stride + c];
                if (x == nullptr) continue;
                if (std::fabs(g1 - g0) < kTiny)
                    KVec::MulCInPlace(static_cast<float>(g0), x, n);
                else
                    GainStage(x, x, n, g0, (g1 - g0) / n);
            }
    }

    if (master_ != nullptr) {
        if ((furtherOptions_ & kMasterMayBeOff) != 0 && masterEnabled_ == 0) {
            for (int32_t i = 0; i < stride * outBuses; ++i)
                if (out[i] != nullptr && outputs[i] != nullptr && out[i] != outputs[i])
                    KVec::Copy(out[i], outputs[i], n);
        } else {
            master_->ProcessPlugin(out, outputs, n, Frame().GetTransport());
        }
    } else if (B >= 2 && activeMode_ != kSerial) {
        for (int32_t i = 0; i < stride * outBuses; ++i)
            if (out[i] != nullptr && outputs[i] != nullptr) KVec::Copy(out[i], outputs[i], n);
    }
    if (feeds) analyzer_.FeedSignal(1, outputs, n, channels);
}

void KAudioPluginMB::SplitBand(const KMultiBandBlockGains& gains, int32_t b, float** inputs, float** source,
                               float** dest, int32_t n, const float* track) {
    const int32_t channels = GetProcessedChannelCount();
    const int32_t stride = GetChannelStride();
    const int32_t inBuses = GetInputBusCount();
    const int32_t mode = activeBands_ <= 1 ? kParallel : activeMode_;
    double oldGain = 0.0, newGain = 0.0;
    BlockRamp(BandGain(b), oldGain, newGain);
    const double gOld = DecibelsToGain(oldGain);
    const double gNew = DecibelsToGain(newGain);
    double iS = static_cast<float>(gains.inputStart), iE = static_cast<float>(gains.inputEnd);
    if (mode == kSerial && b > 0) iS = iE = 1.0;
    double start = gOld * iS, end = gNew * iE;
    const bool dryWet = (parameterOptions_ & kDefineDryWet) != 0;
    if (dryWet && dryWetAffectsInputGain_ != 0) {
        const double wS = gains.wetStart, wE = gains.wetEnd;
        if (mbDryWetAffectsInputGain_ != 0) {
            start = (1.0 - wS) + gOld * wS * iS;
            end = (1.0 - wE) + gNew * wE * iE;
        } else {
            start = iS * ((1.0 - wS) + gOld * wS);
            end = iE * ((1.0 - wE) + gNew * wE);
        }
    }
    const double step = (end - start) / n;
    const bool scFilter = filterSideChain_ != 0;
    auto slot = [&](int32_t bus, int32_t c) { return bus * stride + c; };

    switch (mode) {
    case kSerial: {
        const int32_t buses = std::min(inBuses, GetOutputBusCount());
        for (int32_t bus = 0; bus < buses; ++bus)
            for (int32_t c = 0; c < channels; ++c) GainStage(source[slot(bus, c)], dest[slot(bus, c)], n, start, step);
        // A side chain beyond the outputs passes with the gain alone.
        for (int32_t bus = buses; bus < inBuses; ++bus)
            for (int32_t c = 0; c < channels; ++c) GainStage(inputs[slot(bus, c)], dest[slot(bus, c)], n, start, step);
        break;
    }
    case kAnalog:
    case kAnalogLP:
    case kLinearPhase:
    case kHybrid: {
        const int32_t buses = sideChainInUse_ ? inBuses : 1;
        if (mode == kAnalog) {
            // Every filtered channel of the band in one pass, side by side.
            KCrossoverState* states[KCrossover::kLaneChannels];
            const float* from[KCrossover::kLaneChannels];
            float* to[KCrossover::kLaneChannels];
            int32_t lanes = 0;
            auto flush = [&] {
                crossover_.ProcessBandChannels(states, b, from, to, lanes, n);
                for (int32_t k = 0; k < lanes; ++k) GainStage(to[k], to[k], n, start, step);
                lanes = 0;
            };
            for (int32_t bus = 0; bus < buses; ++bus) {
                for (int32_t c = 0; c < channels; ++c) {
                    if (bus == 0 || scFilter) {
                        states[lanes] = crossoverStates_[static_cast<std::size_t>(slot(bus, c))].get();
                        from[lanes] = source[slot(bus, c)];
                        to[lanes] = dest[slot(bus, c)];
                        if (++lanes == KCrossover::kLaneChannels) flush();
                    } else {
                        GainStage(source[slot(bus, c)], dest[slot(bus, c)], n, start, step);
                    }
                }
            }
            if (lanes > 0) flush();
            for (int32_t bus = buses; bus < inBuses; ++bus)
                for (int32_t c = 0; c < channels; ++c) KVec::Copy(dest[slot(0, c)], dest[slot(bus, c)], n);
            break;
        }
        for (int32_t bus = 0; bus < buses; ++bus) {
            for (int32_t c = 0; c < channels; ++c) {
                const float* in = source[slot(bus, c)];
                float* out = dest[slot(bus, c)];
                const auto k = static_cast<std::size_t>(slot(bus, c));
                if (bus == 0 || scFilter) {
                    if (mode == kAnalog) {
                        crossover_.ProcessBand(*crossoverStates_[k], b, in, out, n);
                        GainStage(out, out, n, start, step);
                    } else {
                        GainStage(in, out, n, start, step);
                        linearPhase_->Process(*linearStates_[k], b, out, out, n);
                    }
                } else {
                    GainStage(in, out, n, start, step);
                }
            }
        }
        for (int32_t bus = buses; bus < inBuses; ++bus)
            for (int32_t c = 0; c < channels; ++c) KVec::Copy(dest[slot(0, c)], dest[slot(bus, c)], n);
        break;
    }
    case kLevel:
        for (int32_t bus = 0; bus < inBuses; ++bus)
            for (int32_t c = 0; c < channels; ++c) {
                float* out = dest[slot(bus, c)];
                GainStage(source[slot(bus, c)], out, n, start, step);
                if (bus != 0 && !scFilter) continue;
                if (n == 1 || track[0] == track[1])
                    KVec::MulCInPlace(level_.BandGain(b, track[0]), out, n);
                else
                    level_.ApplyBandGain(b, out, out, n, track);
            }
        break;
    case kPanorama:
    case kMidSide:
        for (int32_t bus = 0; bus < inBuses; ++bus) {
            for (int32_t c = 0; c < channels; ++c) GainStage(source[slot(bus, c)], dest[slot(bus, c)], n, start, step);
            if (channels < 2 || (bus != 0 && !scFilter)) continue;
            float* l = dest[slot(bus, 0)];
            float* r = dest[slot(bus, 1)];
            panorama_.ProcessBand(b, l, r, l, r, n);
            for (int32_t c = 2; c < channels; ++c)
                KVec::MulCInPlace(1.0f / static_cast<float>(activeBands_), dest[slot(bus, c)], n);
        }
        break;
    case kSpectrum:
    case kTonalTransient:
        for (int32_t bus = 0; bus < inBuses; ++bus) {
            if (bus == 0 || scFilter) {
                const auto k =
                    static_cast<std::size_t>(std::min<int32_t>(bus, static_cast<int32_t>(spectral_.size()) - 1));
                spectral_[k]->Process(b, source + bus * stride, dest + bus * stride, n);
            } else {
                for (int32_t c = 0; c < channels; ++c) KVec::Copy(source[slot(bus, c)], dest[slot(bus, c)], n);
            }
            for (int32_t c = 0; c < channels; ++c) GainStage(dest[slot(bus, c)], dest[slot(bus, c)], n, start, step);
        }
        break;
    default:  // "Parallel" and one band
        for (int32_t bus = 0; bus < inBuses; ++bus)
            for (int32_t c = 0; c < channels; ++c) GainStage(source[slot(bus, c)], dest[slot(bus, c)], n, start, step);
        break;
    }

    if (mode != kSerial && (furtherOptions_ & kBandLatencyCompensation) != 0 && !alignment_.Empty() &&
        b < alignment_.BandCount()) {
        for (int32_t bus = 0; bus < inBuses; ++bus)
            for (int32_t c = 0; c < channels; ++c) {
                const int32_t k = bus * channels + c;
                if (k < alignment_.LineCount(b)) alignment_.Line(b, k).ProcessInPlace(dest[slot(bus, c)], n);
            }
    }

    if (channels == 2) {
        double oldPan = 0.0, newPan = 0.0;
        BlockRamp(BandPan(b), oldPan, newPan);
        double p0 = oldPan, ps = (newPan - oldPan) / n;
        if (dryWet && dryWetAffectsInputPan_ != 0) {
            p0 = oldPan * gains.wetStart;
            ps = (newPan - oldPan) * static_cast<float>(gains.wetStart / n);
        }
        if (std::fabs(p0) >= kTiny || std::fabs(ps) >= kTiny) {
            for (int32_t bus = 0; bus < inBuses; ++bus) {
                float* l = dest[slot(bus, 0)];
                float* r = dest[slot(bus, 1)];
                if (std::fabs(ps) < kTiny) {
                    SimdKernels::Pan(l, r, l, r, n, 1.0f, static_cast<float>(p0), 0, nullptr);
                    continue;
                }
                for (int32_t i = 0; i < n; ++i) {
                    const double p = p0 + i * ps;
                    const float x = l[i], y = r[i];
                    if (p >= 0.0) {
                        l[i] = static_cast<float>((1.0 - p) * x);
                        r[i] = static_cast<float>(y + p * x);
                    } else {
                        l[i] = static_cast<float>(x - p * y);
                        r[i] = static_cast<float>((1.0 + p) * y);
                    }
                }
            }
        }
    }
}

void KAudioPluginMB::ProcessBand(const KMultiBandBlockGains& gains, int32_t b, float** in, float** out, float** sum,
                                 int32_t n) {
    const int32_t channels = GetProcessedChannelCount();
    const int32_t stride = GetChannelStride();
    const int32_t buses = std::min(GetInputBusCount(), GetOutputBusCount());
    const bool bypassed = BandBypass(b).Get();
    const bool serial = activeMode_ == kSerial && activeBands_ >= 2;
    if (bypassed) {
        if (serial) {
            for (int32_t bus = 0; bus < buses; ++bus)
                for (int32_t c = 0; c < channels; ++c)
                    if (in[bus * stride + c] != out[bus * stride + c])
                        KVec::Copy(in[bus * stride + c], out[bus * stride + c], n);
            return;
        }
    } else {
        bands_[static_cast<std::size_t>(b)]->ProcessPlugin(in, out, n, Frame().GetTransport());
        if ((parameterOptions_ & kDefineDryWet) != 0) MixDryWet(gains, b, in, out, n);
    }
    if (sum == out || serial) return;
    float** produced = bypassed ? in : out;
    if (activeBands_ >= 2) {
        if (BandMute(b).Get()) return;
        for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus)
            for (int32_t c = 0; c < channels; ++c)
                KVec::Add(sum[bus * stride + c], produced[bus * stride + c], sum[bus * stride + c], n);
        return;
    }
    for (int32_t bus = 0; bus < buses; ++bus)
        for (int32_t c = 0; c < channels; ++c) {
            float* o = out[bus * stride + c];
            if (BandMute(b).Get())
                KVec::Zero(o, n);
            else if (bypassed && in[bus * stride + c] != o)
                KVec::Copy(in[bus * stride + c], o, n);
        }
}

void KAudioPluginMB::MixDryWet(const KMultiBandBlockGains& g, int32_t b, float** in, float** out, int32_t n) {
    const int32_t channels = GetProcessedChannelCount();
    const int32_t stride = GetChannelStride();
    const int32_t buses = std::min(GetInputBusCount(), GetOutputBusCount());
    const bool dry2 = (parameterOptions_ & kDefineDryWet2) != 0;
    const bool delayed = activeMode_ != kSerial && (furtherOptions_ & kBandLatencyCompensation) != 0 &&
                         !dryDelays_.Empty() && b < dryDelays_.BandCount();
    const double w = g.wetStart, dw = g.wetStep, v = g.dryStart, dv = g.dryStep;
    PooledBlock delayBlock(delayed ? n : 0);
    for (int32_t bus = 0; bus < buses; ++bus) {
        for (int32_t c = 0; c < channels; ++c) {
            float* o = out[bus * stride + c];
            const float* dry = in[bus * stride + c];
            if (delayed) {
                const int32_t k = bus * channels + c;
                float* d = delayBlock.Data();
                if (k < dryDelays_.LineCount(b)) {
                    dryDelays_.Line(b, k).Process(dry, d, n);
                    dry = d;
                }
                if (!dry2) {
                    if (std::fabs(dw) >= kTiny)
                        SimdKernels::WeightedSumRamped(o, dry, o, n, 1.0 - w, -dw, w, dw);
                    else
                        SimdKernels::WeightedSum(o, dry, o, n, static_cast<float>(1.0 - w), static_cast<float>(w));
                } else if (std::fabs(dw) >= kTiny || std::fabs(dv) >= kTiny) {
                    SimdKernels::WeightedSumRamped(o, o, dry, n, w, dw, v, dv);
                } else {
                    SimdKernels::BlendInto(o, dry, n, static_cast<float>(w), static_cast<float>(v));
                }
                continue;
            }
            if (!dry2) {
                if (g.wetRamping && std::fabs(dw) >= kTiny)
                    SimdKernels::WeightedSumRamped(o, dry, o, n, 1.0 - w, -dw, w, dw);
                else if (g.wetRamping)
                    SimdKernels::WeightedSum(o, dry, o, n, static_cast<float>(1.0 - w), static_cast<float>(w));
                else if (std::fabs(w - 1.0) >= kTiny)
                    SimdKernels::BlendInto(o, dry, n, static_cast<float>(w), static_cast<float>(1.0 - w));
            } else if ((g.wetRamping || g.dryRamping) && (std::fabs(dw) >= kTiny || std::fabs(dv) >= kTiny)) {
                SimdKernels::WeightedSumRamped(o, o, dry, n, w, dw, v, dv);
            } else if (g.wetRamping || g.dryRamping) {
                SimdKernels::BlendInto(o, dry, n, static_cast<float>(w), static_cast<float>(v));
            } else {
                if (std::fabs(w - 1.0) >= kTiny) KVec::MulCInPlace(static_cast<float>(w), o, n);
                if (std::fabs(v) >= kTiny) SimdKernels::MultiplyAddConstant(o, dry, n, static_cast<float>(v));
            }
        }
    }
}
