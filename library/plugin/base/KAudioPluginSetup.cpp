// Set-up, block sizes, latency, tail and sleep state of KAudioPlugin.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "platform/vector/KVec.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/host/KHostLink.h"

#include <algorithm>
#include <climits>
#include <cmath>

void KAudioPlugin::Setup() {
    KGuardedVoid("KAudioPlugin::Setup", [&] {
        if (hostSampleRate_ < 1.0) return;
        KLockGuard processing(ProcessingLock());
        KLockGuard state(StateLock());
        inSetup_ = true;
        Setup_Locked();
        inSetup_ = false;
    });
    inSetup_ = false;
}

void KAudioPlugin::Setup_Locked() {
    KGuardedVoid("KAudioPlugin::Setup_Locked", [&] {
        NoteFrameLayoutChanged();
        UpdateOversamplingFactor();
        processingRate_ = oversamplingFactor_ * hostSampleRate_;
        frame_.applyAtOnce_ = true;
        frame_.transport_ = KTransportInfo{};
        frame_.transport_.tempo = 120.0;
        frame_.transport_.position = 0.0;
        frame_.transport_.barStart = 0.0;
        frame_.transport_.samplePosition = 0;
        frame_.transportWhole_ = false;
        controllerSmoothing_ = static_cast<int32_t>(processingRate_ * 0.02);
        frame_.previousBlockLength_ = 0;
        frame_.previousPosition_ = -1.0;

        SetupChannels();
        if (!IsChild()) topContext_->midSide = ChannelModeInfo(channelMode_).midSide;
        SetupOversampler();

        frame_.SetupLimiter(settings_.limiter, hostSampleRate_, usedHostChannels_);

        OnChannelsChanged();
        UpdateParameters();
        TakeParametersChanged();
        UpdateLatencyCompensation();
        frame_.SetupFrame(*this);
        if (KPluginMIDIRoute* route = GetMIDIRoute()) route->OnReset(true);
        if (sections_ != nullptr) sections_->SetupSections(processingRate_, GetInputBusCount() > 0);
        if (options_.sleepAllowedAsChild || parent_ == nullptr) ResetSleepState();
        frame_.ArmSleep();
        UpdateMaxBlockSize();
        frame_.analysisTaps_.SetSampleRate(processingRate_, &ProcessingLock());
        KAudioPluginBase::Setup_Locked();
        TakeParameterChanges();
    });
}

void KAudioPlugin::SetupChannels() {
    const int32_t h = hostChannels_;
    int32_t mode = channelMode_;
    if (!(mode < static_cast<int32_t>(KChannelMode::Surround) || options_.maxChannels >= 3)) mode = 0;
    if (mode < 0 || mode >= kChannelModeCount) mode = 0;
    const KChannelModeInfo& info = ChannelModeInfo(mode);
    const bool surround = mode == static_cast<int32_t>(KChannelMode::Surround);
    const bool ambisonics = mode == static_cast<int32_t>(KChannelMode::Ambisonics);
    channelsByMode_ = info.processes;
    usedHostChannels_ = std::min(h, info.takesAtMost);
    if (IsChild() && (surround || ambisonics)) {
        channelsByMode_ = h;
        usedHostChannels_ = h;
    } else if (!IsChild()) {
        if (ambisonics) channelsByMode_ = AmbisonicsChannelCount(surround_.ambisonicsOrder, surround_.customChannels);
        if (surround) channelsByMode_ = 8;
        if (surround || ambisonics) usedHostChannels_ = std::min(h, channelsByMode_);
        // Every bus has a slot for each host channel, whatever the mode, so
        // that channels the mode leaves alone are still reachable per bus.
        channelStride_ = std::max(h, 2);
    }
    if (surround || ambisonics) {
        const int32_t n = std::min(usedHostChannels_, KSurroundSettings::kMaxChannels);
        enabledChannels_ = 0;
        for (int32_t c = 0; c < n; ++c) {
            const uint8_t on = surround_.channelEnabled[c];
            if (static_cast<std::size_t>(c) < frame_.channelEnabled_.size())
                frame_.channelEnabled_[static_cast<std::size_t>(c)] = on;
            if (on != 0) ++enabledChannels_;
        }
        if (enabledChannels_ == 0) {
            surround_.channelEnabled[0] = 1;
            if (!frame_.channelEnabled_.empty()) frame_.channelEnabled_[0] = 1;
            enabledChannels_ = 1;
        }
        channelsByMode_ = std::min(channelsByMode_, enabledChannels_);
    }
    processedChannels_ = std::min(channelsByMode_, usedHostChannels_);
}

void KAudioPlugin::SetupOversampler() {
    if (oversamplingFactor_ <= 1) {
        factorInUse_ = 1;
        halfDelay_ = 0;
        return;
    }
    KLockGuard state(StateLock());
    if (!oversampler_) oversampler_ = std::make_unique<KOversampler>();
    oversampler_->Configure(hostSampleRate_, oversamplingFactor_, GetHQOversampling());
    oversamplerLatency_.store(oversampler_->GetLatency(), std::memory_order_relaxed);
    oversamplerTail_.store(oversampler_->GetTail(), std::memory_order_relaxed);
    factorInUse_ = oversamplingFactor_;
    halfDelay_ = oversampler_->GetLatency() * oversamplingFactor_ / 2;
    const std::size_t count =
        static_cast<std::size_t>(std::max(inputBuses_, outputBuses_)) * static_cast<std::size_t>(usedHostChannels_);
    if (frame_.oversamplerChannels_.size() > count) frame_.oversamplerChannels_.resize(count);
    while (frame_.oversamplerChannels_.size() < count)
        frame_.oversamplerChannels_.push_back(std::make_unique<KOversamplerChannel>());
    // The buffers and filter FIFOs get their room for the host's blocks now,
    // so that the audio thread does not allocate for them.
    const int32_t block = std::max(requestedBlockSize_, processingBlockSize_);
    for (const auto& channel : frame_.oversamplerChannels_) {
        oversampler_->ResetChannel(*channel);
        oversampler_->PrepareChannel(*channel, block);
    }
}

void KAudioPlugin::PrepareDelayLines() {
    const int32_t own = GetLatency();
    const int32_t total = GetLatencySamples();
    const int32_t i = inputBuses_;
    const int32_t o = outputBuses_;
    const int32_t u = usedHostChannels_;
    const int32_t h = hostChannels_;
    const int32_t c = channelsByMode_;
    const int32_t pairs = std::min(i, o);
    const int32_t buses = std::max(i, o);
    const int32_t mode = channelMode_;
    const bool surroundModes =
        mode == static_cast<int32_t>(KChannelMode::Surround) || mode == static_cast<int32_t>(KChannelMode::Ambisonics);

    KBlockFrame::ResizeDelayLines(frame_.extraChannelDelays_, total > 0 ? std::max(h - u, 0) * pairs : 0, total);
    if (c <= 1 && own > 0) {
        KBlockFrame::ResizeDelayLines(frame_.modeDelays_, o, own);
    } else if (surroundModes && own > 0 && u != enabledChannels_) {
        KBlockFrame::ResizeDelayLines(frame_.modeDelays_, buses * u, own);
    } else {
        KBlockFrame::ResizeDelayLines(frame_.modeDelays_, 0, own);
    }
    KBlockFrame::ResizeDelayLines(frame_.auditionDelays_, settings_.auditionDifference && own > 0 ? buses * u : 0, own);
    KBlockFrame::ResizeDelayLines(frame_.dryDelays_, total >= 1 ? u * pairs : 0, total);
    frame_.agcEnabled_ = settings_.agc;
}

void KAudioPlugin::ResetSleepState() {
    frame_.SetSleepAllowed(options_.sleepSetting);
    if (options_.sleepSetting) return;
    frame_.Wake(frame_.SleepCountdownSamples());
    awake_ = true;
}

void KAudioPlugin::UpdateMaxBlockSize() {
    int32_t block = std::max(requestedBlockSize_, 1);
    if (processedChannels_ >= 32) {
        block = std::min(block, 128);
    } else if (processedChannels_ >= 16) {
        block = std::min(block, 256);
    } else if (processedChannels_ >= 8) {
        block = std::min(block, 512);
    }
    processingBlockSize_ = block;
}

int32_t KAudioPlugin::GetLatencySamples() {
    const int32_t own = GetLatency();
    ownLatency_.store(own, std::memory_order_relaxed);
    const int32_t factor = std::max(oversamplingFactor_, 1);
    int32_t samples = own / factor;
    // Until a set-up has configured the oversampler for this factor, what
    // it adds is that of its last configuration, as a new one's (none) is.
    if (factor >= 2) samples += oversamplerLatency_.load(std::memory_order_relaxed);
    return samples;
}

int32_t KAudioPlugin::GetReportedLatency() { return settings_.enableLatencyReporting ? GetLatencySamples() : 0; }

int32_t KAudioPlugin::GetTailSamples() {
    const int32_t tail = GetTailSize();
    if (tail < 0) return -1;
    const int32_t factor = oversamplingFactor_;
    if (factor < 2) return tail;
    return tail / factor + oversamplerTail_.load(std::memory_order_relaxed);
}

void KAudioPlugin::UpdateLatency() {
    Setup();
    SetTotalLatency(GetLatencySamples());
    if (KHostLink* link = GetHostLink()) {
        link->ReportLatency(settings_.enableLatencyReporting ? GetTotalLatency() : 0);
        link->SetLatencyCheck(1);
    }
    CancelLatencyCheck();
    if (IsChild()) Fire(LatencyChanged(), 0);
}

void KAudioPlugin::Reinitialize() {
    KGuardedVoid("KAudioPlugin::Reinitialize", [&] { ReinitializeOrThrow(); });
}

void KAudioPlugin::ReinitializeOrThrow() {
    KLockGuard processing(ProcessingLock());
    KLockGuard state(StateLock());
    Setup();
    SetTotalLatency(GetLatencySamples());
    if (KHostLink* link = GetHostLink()) {
        link->ReportLatency(settings_.enableLatencyReporting ? GetTotalLatency() : 0);
    }
    CancelLatencyCheck();
    SetJumpFlag(true);
}

void KAudioPlugin::SetupChild(KAudioPlugin& child, bool runSetup) {
    child.options_.maxChannels = std::min(child.options_.maxChannels, options_.maxChannels);
    child.channelStride_ = channelStride_;
    child.NoteFrameLayoutChanged();
    const int32_t channels = std::max(processedChannels_, child.options_.minChannels);
    child.hostChannels_ = channels;
    child.usedHostChannels_ = channels;
    child.processedChannels_ = channels;
    // A child never oversamples again: it runs at this plug-in's processing rate.
    child.SetHostSampleRate(processingRate_);
    child.processingRate_ = processingRate_;
    child.offline_ = offline_;
    if (runSetup) child.Setup();
}
