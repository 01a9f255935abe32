// The crossover design, the set-up and the latency, tail and sleep answers
// of the multiband plug-in base.
#include <algorithm>
#include <cmath>

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "core/math/KDecibels.h"
#include "multiband/KAudioPluginMB.h"

namespace {

constexpr double kLn10 = 2.302585092994046;
// The single-precision value of 1e-4: the level thresholds' floor (-80 dB).
constexpr double kLevelFloor = 9.999999747378752e-05;
// Maps log10(20) to 0 and log10(20000) to 1.
constexpr double kPositionOffset = 0.4336766652213271;

int32_t Rint(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

}  // namespace

void KAudioPluginMB::ReInitializeCrossover(bool reset) {
    KGuardedVoid("KAudioPluginMB::ReInitializeCrossover", [&] {
        KLockGuard hold(ProcessingLock());
        rebuildRequest_.store(false, std::memory_order_release);
        DesignCrossover(std::min(crossoverType_.Value().Get(), static_cast<int32_t>(kSerial)), reset);
    });
}

void KAudioPluginMB::SetPointFormatters(int32_t mode) {
    const KValueDouble* display = nullptr;
    switch (mode) {
    case kLevel:
    case kSpectrum: display = &levelDisplay_; break;
    case kPanorama: display = &panoramaDisplay_; break;
    case kMidSide:
    case kParallel:
    case kTonalTransient:
    case kSerial: display = &fractionDisplay_; break;
    default: break;
    }
    // The point's lock is taken only for a change of display, so the
    // per-block design of the level mode never waits for an editor's text.
    for (auto& point : points_)
        if (point->Value().GetFormatter() != display) point->SetFormatter(display);
}

void KAudioPluginMB::DesignCrossover(int32_t requested, bool reset) {
    const int32_t mode = std::clamp(requested, 0, static_cast<int32_t>(kSerial));
    const int32_t B = std::clamp(activeBands_, 1, std::min(kMaxBands, std::max(GetBandPluginCount(), 1)));
    const int32_t slots = ChannelSlots();
    const double rate = GetProcessingRate() > 0.0 ? GetProcessingRate() : 48000.0;
    if (B < 2) {
        midiMasks_[0] = 0xFFFFFFFFu;
        crossoverStates_.clear();
        linearStates_.clear();
        spectral_.clear();
        crossoverLatency_ = 0;
        activeMode_ = mode;
        SetPointFormatters(mode);
        return;
    }
    // Channel b + 1 reaches band b alone; channels above the band plug-ins reach all.
    const auto n = static_cast<uint32_t>(GetBandPluginCount());
    const uint32_t above = n >= 32 ? 0u : ~((1u << n) - 1u);
    for (int32_t b = 0; b < kMaxBands; ++b) midiMasks_[static_cast<std::size_t>(b)] = above | (1u << b);
    for (int32_t b = 0; b < GetBandPluginCount(); ++b)
        bands_[static_cast<std::size_t>(b)]->MIDIProcessor().SetChannelMask(midiMasks_[static_cast<std::size_t>(b)]);

    double v[kMaxBands] = {};
    // The processing values are written on this side or by the block itself.
    for (int32_t j = 0; j < B - 1 && j < GetCrossoverPointCount(); ++j)
        v[j] = points_[static_cast<std::size_t>(j)]->GetProcessingValue();

    if (mode <= kHybrid) {
        spectral_.clear();
        const int32_t slope = std::clamp(crossoverSlope_.Value().Get(), 0, kCrossoverSlopes - 1);
        int32_t effective = mode;
        if (mode == kAnalogLP) effective = slope >= 2 ? kAnalogLP : kAnalog;
        double f[kMaxBands] = {};
        for (int32_t j = 0; j < B - 1; ++j) f[j] = std::clamp(std::exp(v[j] * kLn10), 20.0, 20000.0);
        if (effective == kAnalog) {
            crossoverLatency_ = 0;
            crossover_.Design(B, f, rate, slope);
            while (static_cast<int32_t>(crossoverStates_.size()) < slots)
                crossoverStates_.push_back(std::make_unique<KCrossoverState>());
            crossoverStates_.resize(static_cast<std::size_t>(slots));
            for (auto& state : crossoverStates_) {
                if (reset) {
                    state->Clear();
                    state->FreeScratch();
                }
                state->ReserveScratch(GetProcessingBlockSize());
            }
            linearStates_.clear();
        } else {
            if (linearPhase_ == nullptr) linearPhase_ = std::make_unique<KLinearPhaseCrossover>();
            if (effective == kAnalogLP) {
                crossover_.Design(B, f, rate, slope);
                linearPhase_->DesignFromFilters(B, crossover_, KLinearPhaseCrossover::FilterKernelSize(slope, rate));
            } else {
                linearPhase_->DesignWindowedSinc(B, f, rate, KLinearPhaseCrossover::SincKernelSize(rate),
                                                 effective == kHybrid);
            }
            crossoverLatency_ = linearPhase_->GetLatency();
            crossoverStates_.clear();
            while (static_cast<int32_t>(linearStates_.size()) < slots)
                linearStates_.push_back(std::make_unique<KLinearPhaseState>());
            linearStates_.resize(static_cast<std::size_t>(slots));
            for (auto& state : linearStates_) {
                if (reset) state->Clear();
                state->SetBandCount(B);
            }
        }
        activeMode_ = effective;
    } else {
        crossoverStates_.clear();
        linearStates_.clear();
        if (mode <= kParallel || mode == kSerial) spectral_.clear();
        if (mode == kParallel || mode == kSerial) {
            crossoverLatency_ = 0;
            activeMode_ = mode;
        } else {
            double x[kMaxBands] = {};
            double t[kMaxBands] = {};
            for (int32_t j = 0; j < B - 1; ++j) {
                x[j] = v[j] / 3.0 - kPositionOffset;
                t[j] = kDecibelsPerNeper * std::log(std::max(x[j] * x[j], kLevelFloor));
            }
            const double c = levelSlope_.GetProcessingValue();
            const double levelSlope = 10.0 * c * c * c + 0.1;
            if (mode == kLevel) {
                crossoverLatency_ = 0;
                level_.Setup(B, t, levelSlope);
            } else if (mode == kPanorama || mode == kMidSide) {
                crossoverLatency_ = 0;
                if (reset) panorama_.Reset();
                panorama_.Setup(B, x, mode == kMidSide);
            } else {
                const double r = spectralResolution_.GetProcessingValue();
                auto fill = [&](KSpectralSplitterSettings& s) {
                    s.mode =
                        mode == kSpectrum ? KSpectralSplitterSettings::kLevel : KSpectralSplitterSettings::kTransient;
                    s.channels = GetProcessedChannelCount();
                    s.stride = GetChannelStride();
                    s.frameSize = KLinearPhaseCrossover::NearestPowerOfTwo(
                        Rint(rate / 48000.0 * std::ldexp(1.0, Rint(4.0 * r) + 9)));
                    s.bands = B;
                    s.sampleRate = rate;
                    s.overlap = 0.3 * r + 0.6;
                    for (int32_t j = 0; j < B - 1; ++j) s.boundaries.Add(t[j]);
                    s.steepness = levelSlope;
                    s.tilt = tone_.GetProcessingValue();
                    const double sm = smoothing_.GetProcessingValue();
                    s.smoothing = Rint(sm * sm * 0.25 * s.frameSize);
                    s.averagingTime = transientResolution_.GetProcessingValue();
                    s.releaseTime = transientRelease_.GetProcessingValue();
                };
                const int32_t buses = std::max(GetInputBusCount(), 1);
                while (static_cast<int32_t>(spectral_.size()) < buses)
                    spectral_.push_back(std::make_unique<KSpectralSplitter>());
                spectral_.resize(static_cast<std::size_t>(buses));
                for (auto& splitter : spectral_) {
                    KSpectralSplitterSettings settings;
                    fill(settings);
                    splitter->Configure(settings);
                    if (reset) splitter->Reset();
                }
                crossoverLatency_ = spectral_[0]->GetLatency();
            }
            activeMode_ = mode;
        }
    }
    SetPointFormatters(activeMode_);
}

void KAudioPluginMB::ClearRunStates() {
    switch (activeMode_) {
    case kAnalog:
        for (auto& state : crossoverStates_) state->Clear();
        break;
    case kAnalogLP:
    case kLinearPhase:
    case kHybrid:
        for (auto& state : linearStates_) state->Reset();
        break;
    case kPanorama: panorama_.Reset(); break;
    case kSpectrum:
    case kTonalTransient:
        for (auto& splitter : spectral_) splitter->Reset();
        break;
    default: break;
    }
}

void KAudioPluginMB::Setup_Locked() {
    KAudioPlugin::Setup_Locked();
    KGuardedVoid("KAudioPluginMB::Setup_Locked", [&] {
        sideChainInUse_ = false;
        for (auto& band : bands_) SetupChild(*band, true);
        if (master_ != nullptr) SetupChild(*master_, true);
        // Every band's gain signal is combined into this plug-in's own.
        if (options_.publishGainSignals)
            GainSignalOutputs().Resize(std::min(2, GetProcessedChannelCount()), GetProcessingBlockSize());
        rebuildRequest_.store(false, std::memory_order_release);
        DesignCrossover(std::min(crossoverType_.Value().Get(), static_cast<int32_t>(kSerial)), true);
        // The base's set-up sized its own lines before the bands were set up
        // for this rate; theirs are measured now.
        InitMultiBandLatencyCompensation();
        UpdateSideChainInUse();
        // A band set up just now may accept a smaller block than the base's.
        UpdateMaxBlockSize();
        alignment_.Silence();
        dryDelays_.Silence();
        analyzer_.SetOwnerLock(&ProcessingLock());
        analyzer_.SetSampleRate(GetProcessingRate());
        ClearRunStates();
    });
}

void KAudioPluginMB::UpdateSideChainInUse() {
    sideChainInUse_ = false;
    if (GetInputBusCount() < 2) return;
    if (master_ != nullptr && MasterInUse() && master_->GetInputBusCount() > 1) sideChainInUse_ = true;
    if (GetSections() != nullptr && GetSections()->ModulatorsUseSideChain()) sideChainInUse_ = true;
    for (int32_t b = 0; b < activeBands_ && b < GetBandPluginCount(); ++b)
        if (bands_[static_cast<std::size_t>(b)]->GetInputBusCount() >= 2) sideChainInUse_ = true;
}

bool KAudioPluginMB::MasterInUse() const {
    return master_ != nullptr && ((furtherOptions_ & kMasterMayBeOff) == 0 || masterEnabled_ != 0);
}

void KAudioPluginMB::InitMultiBandLatencyCompensation() {
    if ((furtherOptions_ & kBandLatencyCompensation) == 0) return;
    const int32_t B = activeBands_;
    int32_t latency[kMaxBands] = {};
    for (int32_t b = 0; b < B && b < GetBandPluginCount(); ++b)
        latency[b] = BandBypass(b).Get() ? 0 : bands_[static_cast<std::size_t>(b)]->GetLatencySamples();
    const int32_t lines = GetProcessedChannelCount() * GetInputBusCount();
    const bool dryWet = (parameterOptions_ & kDefineDryWet) != 0;
    if (B < 2) {
        alignment_.Clear();
        if (dryWet && latency[0] != 0) {
            dryDelays_.Resize(1, lines);
            for (int32_t c = 0; c < lines; ++c) dryDelays_.Line(0, c).SetLength(latency[0]);
        } else {
            dryDelays_.Clear();
        }
        return;
    }
    const int32_t most = *std::max_element(latency, latency + B);
    const int32_t least = *std::min_element(latency, latency + B);
    if (most != least)
        alignment_.Resize(B, lines);
    else
        alignment_.Clear();
    const bool dry = dryWet && (most != 0 || least != 0);
    if (dry) {
        dryDelays_.Resize(B, lines);
    } else {
        dryDelays_.Clear();
        if (most == least) return;
    }
    for (int32_t b = 0; b < B; ++b) {
        for (int32_t c = 0; c < lines; ++c) {
            if (most != least) alignment_.Line(b, c).SetLength(most - latency[b]);
            if (dry) dryDelays_.Line(b, c).SetLength(latency[b]);
        }
    }
}

int32_t KAudioPluginMB::CombineBands(int32_t (*get)(KAudioPlugin&), bool& endless) {
    endless = false;
    int32_t total = 0;
    for (int32_t b = 0; b < activeBands_ && b < GetBandPluginCount(); ++b) {
        const int32_t x = get(*bands_[static_cast<std::size_t>(b)]);
        if (x < 0) {
            endless = true;
            return -1;
        }
        total = activeMode_ == kSerial ? total + x : std::max(total, x);
    }
    return total;
}

int32_t KAudioPluginMB::GetLatency() {
    bool endless = false;
    int32_t total = CombineBands([](KAudioPlugin& p) { return std::max(p.GetLatencySamples(), 0); }, endless);
    if (master_ != nullptr && MasterInUse()) total += master_->GetLatencySamples();
    return total + crossoverLatency_;
}

int32_t KAudioPluginMB::GetSleepTail() {
    bool endless = false;
    int32_t total = CombineBands([](KAudioPlugin& p) { return std::max(p.GetSleepTail(), 0); }, endless);
    if (master_ != nullptr && MasterInUse()) total += std::max(master_->GetSleepTail(), 0);
    return total + crossoverLatency_;
}

int32_t KAudioPluginMB::GetTailSize() {
    bool endless = false;
    int32_t total = CombineBands([](KAudioPlugin& p) { return p.GetTailSize(); }, endless);
    if (endless) return -1;
    if (master_ != nullptr) {
        const int32_t tail = master_->GetTailSize();
        if (tail < 0) return -1;
        total += tail;
    }
    if (activeBands_ >= 2) {
        switch (activeMode_) {
        case kAnalogLP:
        case kLinearPhase:
        case kHybrid:
        case kSpectrum:
        case kTonalTransient: total += 2 * crossoverLatency_; break;
        case kAnalog: total += 4096; break;
        default: break;
        }
    }
    return total;
}

void KAudioPluginMB::ResetSleepState() {
    KAudioPlugin::ResetSleepState();
    if (!Frame().SleepAllowed()) return;
    auto keepsAwake = [](KAudioPlugin& part) {
        part.ResetSleepState();
        return !part.Frame().SleepAllowed();
    };
    bool awake = false;
    for (int32_t b = 0; b < activeBands_ && b < GetBandPluginCount() && !awake; ++b)
        awake = keepsAwake(*bands_[static_cast<std::size_t>(b)]);
    if (!awake && master_ != nullptr && MasterInUse()) awake = keepsAwake(*master_);
    if (!awake) return;
    // One part that must stay awake keeps the whole plug-in awake.
    const bool setting = options_.sleepSetting;
    options_.sleepSetting = false;
    KAudioPlugin::ResetSleepState();
    options_.sleepSetting = setting;
}

void KAudioPluginMB::UpdateMaxBlockSize() {
    KGuardedVoid("KAudioPluginMB::UpdateMaxBlockSize", [&] {
        const int32_t requested = GetRequestedBlockSize();
        int32_t block = requested;
        for (int32_t b = 0; b < activeBands_ && b < GetBandPluginCount(); ++b)
            block = std::min(block, bands_[static_cast<std::size_t>(b)]->GetProcessingBlockSize());
        if (master_ != nullptr && MasterInUse()) block = std::min(block, master_->GetProcessingBlockSize());
        // The base's rule (at least 1, the channel caps) on the lowered block.
        SetRequestedBlockSize(block);
        KAudioPlugin::UpdateMaxBlockSize();
        SetRequestedBlockSize(requested);
    });
}

void KAudioPluginMB::UpdateLatencyCompensation() {
    KAudioPlugin::UpdateLatencyCompensation();
    InitMultiBandLatencyCompensation();
    UpdateSideChainInUse();
}

double KAudioPluginMB::GetInputGainFactor() const {
    if ((parameterOptions_ & kDefineInputGain) == 0) return 1.0;
    return static_cast<float>(std::exp(kNeperPerDecibel * inputGain_.DoubleValue().Get()));
}

double KAudioPluginMB::GetOutputGainFactor() const {
    if ((parameterOptions_ & kDefineOutputGain) == 0) return outputFactor_;
    return outputFactor_ * static_cast<float>(std::exp(kNeperPerDecibel * outputGain_.DoubleValue().Get()));
}

void KAudioPluginMB::ProcessUpdate() {
    // Modulator displays and editor refreshes wait until the editor shows.
    KGuardedVoid("KAudioPluginMB::ProcessUpdate", [&] {
        if (EditorShown()) KAudioPlugin::ProcessUpdate();
    });
}

void KAudioPluginMB::ProcessBypassed(float* buffer, int32_t count, int32_t channel) {
    KGuardedVoid("KAudioPluginMB::ProcessBypassed", [&] {
        if (activeBands_ < 2 || activeMode_ != kAnalog || buffer == nullptr) return;
        if (channel < 0 || channel >= static_cast<int32_t>(crossoverStates_.size())) return;
        // Band 0 runs no all-pass of its own: its slots serve the bypass path.
        crossover_.ProcessAllPass(*crossoverStates_[static_cast<std::size_t>(channel)], 0, buffer, buffer, count);
    });
}
