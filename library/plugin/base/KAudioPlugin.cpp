#include "plugin/base/KAudioPlugin.h"

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlNode.h"
#include "plugin/base/KOversamplingList.h"
#include "plugin/options/KConfigurationFiles.h"
#include "plugin/options/KPluginConfigurationOptions.h"

#include <algorithm>
#include <cmath>

namespace {

// Bit 7 of a parameter's flag byte A, cleared on the oversampling lists and
// "Bypass".
constexpr uint8_t kGlobalFlagA7 = 0x80;

}  // namespace

KAudioPlugin::KAudioPlugin(const KPluginConstruction& construction)
    : KAudioPluginBase(construction),
      oversamplingNormal_(OversamplingItemTexts(), kOversamplingItemCount),
      oversamplingOffline_(OversamplingItemTexts(), kOversamplingItemCount),
      ownTopContext_(std::make_unique<KPluginTopContext>()),
      midi_(std::make_unique<KPluginMIDIProcessor>(static_cast<KMIDIEventSender&>(*this))) {
    topContext_ = ownTopContext_.get();
    // The global parameters: identifier "~" keeps them out of the parameter
    // store and no owner keeps them out of the parameter list.
    oversamplingNormal_.Define(nullptr, KString("Oversampling (normal)"), KString("~"), KString(), 0);
    oversamplingNormal_.OnChange().AddHandler(this, &KAudioPlugin::OnOversamplingNormalChanged);
    oversamplingOffline_.Define(nullptr, KString("Oversampling (offline)"), KString("~"), KString(), 0);
    oversamplingOffline_.OnChange().AddHandler(this, &KAudioPlugin::OnOversamplingOfflineChanged);
    hqOversampling_.Define(nullptr, KString("HQ oversampling"), KString("~"), KString(), true, 0, false);
    hqOversampling_.OnChange().AddHandler(this, &KAudioPlugin::OnHQOversamplingChanged);
    bypass_.Define(nullptr, KString("Bypass"), KString("~"), KString(), false, 0, false);
    for (KParameter* p :
         {static_cast<KParameter*>(&oversamplingNormal_), static_cast<KParameter*>(&oversamplingOffline_),
          static_cast<KParameter*>(&hqOversampling_)}) {
        p->SetFlagA(KParameterBase::kPublic, false);
    }
    for (KParameter* p : {static_cast<KParameter*>(&oversamplingNormal_),
                          static_cast<KParameter*>(&oversamplingOffline_), static_cast<KParameter*>(&bypass_)}) {
        p->SetFlagA(kGlobalFlagA7, false);
    }
    // A bypass change never asks for UpdateParameters.
    bypass_.SetFlagA(KParameterBase::kMarksOwnerChanged, false);
    MaxBlockSizeChanged().AddHandler(this, &KAudioPlugin::OnMaxBlockSizeChanged);
    LatencyChanged().AddHandler(this, &KAudioPlugin::OnLatencyChanged);
    // The first plug-in of the process reads the configuration file's
    // options; they stay fixed until the process unloads.
    if (!PluginConfigurationOptionsRead()) {
        KXmlNode configuration;
        LoadPluginConfiguration(configuration);
        EnsurePluginConfigurationOptions(&configuration);
    }
}

KAudioPlugin::~KAudioPlugin() {
    // A derived plug-in takes its editor down in its own destructor; one
    // left here sees only this layer.
    DestroyPluginWindow();
    // Neither side of a parent link may outlive the other's pointer to it.
    if (parent_ != nullptr) parent_->DetachChild(*this);
    while (!children_.empty()) DetachChild(*children_.back());
    frame_.oversamplerChannels_.clear();
    oversampler_.reset();
    DisconnectAll();
}

KAudioPlugin* KAudioPlugin::GetTopPlugin() {
    KAudioPlugin* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    return top;
}

void KAudioPlugin::Initialize() {
    DefineParameters();
    CreateStandardSections();
    if (!options_.noSections) {
        const bool wasDeferred = DeferredListBit();
        SetDeferredListBit(true);
        KAudioPluginBase::Initialize();
        AfterInitialize();
        SetDeferredListBit(wasDeferred);
        if (!wasDeferred) UpdateParameterList();
    }
    UpdateMaxBlockSize();
    if (!IsChild()) StartUndoRecording();
    options_.initialized = true;
}

void KAudioPlugin::DefineParameters() {
    if (IsChild()) {
        SetChildDefinedBit();
    } else if (GetCreationContext() != nullptr) {
        GetCreationContext()->name = GetName();
    }
    // "Bypass" is never public: hosts reach it through the adapters' own
    // bypass parameter.
    bypass_.SetFlagA(KParameterBase::kPublic, false);
    if (options_.maxChannels <= 2) {
        options_.surroundCapable = false;
    } else if (GetPluginConfigurationOptions().ambisonics) {
        options_.maxChannels = 64;
    }
    if (!options_.globalParametersOption) {
        options_.globalParametersInHostTable = false;
        options_.agcAvailable = false;
    }
    if (!options_.noSections) {
        options_.multibandOption = true;
        if (options_.productMultiParameterCount > 0) options_.multiParameterCount = options_.productMultiParameterCount;
    }
}

void KAudioPlugin::CreateStandardSections() {
    const std::size_t channels = static_cast<std::size_t>(std::max(options_.maxChannels, 0));
    frame_.channelEnabled_.assign(channels, 1);
    frame_.channelFactors_.assign(channels, 1.0);
    if (options_.noSections) {
        if (IsChild() && parent_ != nullptr && !parent_->options_.keepChildParameterLists) {
            SetKeepsParameterList(false);
        }
        return;
    }
    // The multiparameters, modulators, MIDI and note controllers and the
    // arpeggiator are built by their own sections when those exist.
    if (IsChild() && inputBuses_ == 1 && options_.modulatorCount > 0 && options_.sidechainForModulators) {
        SetBusCounts(2, outputBuses_);
    }
    if (options_.arpeggiatorEnabled) options_.midiOutput = true;
}

void KAudioPlugin::Uninitialize() {
    DestroyPluginWindow();
    ResetState();
    if (KPluginMIDIRoute* route = GetMIDIRoute()) route->OnReset(false);
    KAudioPluginBase::Uninitialize();
}

void KAudioPlugin::SetBypass(bool on) {
    if (bypass_.Get() == on) return;
    bypass_.Set(on);
    bypass_.NotifyChanged(bypass_.GetNormalizedValue());
}

void KAudioPlugin::SetList(KParameterList& list, int32_t item) {
    item = std::clamp(item, 0, kOversamplingItemCount - 1);
    if (item == list.Value().Get()) return;
    list.Value().Set(item);
    list.Value().Validate();
    list.NotifyChanged(list.GetNormalizedValue());
}

void KAudioPlugin::SetOversamplingItem(int32_t item) { SetList(oversamplingNormal_, item); }

void KAudioPlugin::SetOfflineOversamplingItem(int32_t item) { SetList(oversamplingOffline_, item); }

void KAudioPlugin::SetHQOversampling(bool on) {
    if (on == hqOversampling_.Get()) return;
    hqOversampling_.Set(on);
    hqOversampling_.NotifyChanged(hqOversampling_.GetNormalizedValue());
}

void KAudioPlugin::RequestLatencyUpdate() {
    // A change that arrives inside a block (a MIDI controller, the host's
    // automation) must not rebuild the oversampler and the delay lines on
    // the audio thread: the block goes on at the old set-up.
    if (InAudioBlock()) {
        setupRequested_.store(true, std::memory_order_release);
        return;
    }
    UpdateLatency();
}

bool KAudioPlugin::ApplyRequestedSetup() {
    if (InAudioBlock() || !setupRequested_.exchange(false, std::memory_order_acq_rel)) return false;
    UpdateLatency();
    return true;
}

void KAudioPlugin::OnOversamplingNormalChanged(const KParameterEvent&) {
    if (!offline_) RequestLatencyUpdate();
}

void KAudioPlugin::OnOversamplingOfflineChanged(const KParameterEvent&) {
    if (offline_) RequestLatencyUpdate();
}

void KAudioPlugin::OnHQOversamplingChanged(const KParameterEvent&) {
    if (!offline_) RequestLatencyUpdate();
}

void KAudioPlugin::SetOversampling(int32_t factor) { SetOversamplingItem(OversamplingItemForFactor(factor)); }

void KAudioPlugin::UpdateOversamplingFactor() {
    int32_t item = GetOversamplingItem();
    if (offline_) item = std::max(item, GetOfflineOversamplingItem());
    oversamplingFactor_ = OversamplingFactorOfItem(std::clamp(item, 0, kOversamplingItemCount - 1));
}

bool KAudioPlugin::SetOfflineFlag(bool on) {
    if (on == offline_) return false;
    offline_ = on;
    return true;
}

void KAudioPlugin::OnStructureChanged() {
    if (parent_ != nullptr) parent_->OnStructureChanged();
}

void KAudioPlugin::AttachChild(KAudioPlugin& child, bool forwardLatency) {
    if (UsesReadWriteLocks()) child.UseReadWriteLocks();
    child.parent_ = this;
    child.topContext_ = topContext_;
    child.frame_.MarkFrameLayoutChanged(child);
    child.SetChildFlag();
    child.UndoSuspendCounter().exchange(1, std::memory_order_acq_rel);
    child.options_.multibandOption = options_.multibandOption;
    child.options_.noteLayer = options_.noteLayer;
    child.options_.noMeters = options_.noMeters;
    if (!options_.passSidechainToChildren && child.inputBuses_ >= 2) child.SetBusCounts(1, child.outputBuses_);
    child.channelMode_ = static_cast<int32_t>(KChannelMode::Surround);
    child.Initialize();
    child.AfterInitialize();
    if (SharesLocks()) child.SetLockSharing();
    child.ParametersInvalidated().AddHandler(this, &KAudioPlugin::ForwardParametersInvalidated);
    child.MaxBlockSizeChanged().AddHandler(this, &KAudioPlugin::ForwardMaxBlockSizeChanged);
    if (forwardLatency) child.LatencyChanged().AddHandler(this, &KAudioPlugin::ForwardLatencyChanged);
    child.ParameterListChanged().AddHandler(this, &KAudioPlugin::ForwardParameterListChanged);
    children_.push_back(&child);
}

void KAudioPlugin::DetachChild(KAudioPlugin& child) {
    auto it = std::find(children_.begin(), children_.end(), &child);
    if (it == children_.end()) return;
    children_.erase(it);
    child.ParametersInvalidated().RemoveReceiver(this);
    child.MaxBlockSizeChanged().RemoveReceiver(this);
    child.LatencyChanged().RemoveReceiver(this);
    child.ParameterListChanged().RemoveReceiver(this);
    child.parent_ = nullptr;
    child.topContext_ = child.ownTopContext_.get();
    child.frame_.MarkFrameLayoutChanged(child);
}

namespace {

// Passes a child's event on as this plug-in's own: through the same queue
// when the child's was posted, at once otherwise.
void Forward(KPluginEvent& event, const KPluginEventPayload& payload, void* sender) {
    KPluginEventPayload copy{nullptr, sender, payload.flag};
    if (payload.queue != nullptr) {
        event.Post(payload.queue, copy);
    } else {
        event.ExecuteImmediately(&copy);
    }
}

}  // namespace

void KAudioPlugin::ForwardParametersInvalidated(const KPluginEventPayload& payload) {
    Forward(ParametersInvalidated(), payload, this);
}

void KAudioPlugin::ForwardMaxBlockSizeChanged(const KPluginEventPayload& payload) {
    Forward(MaxBlockSizeChanged(), payload, this);
}

void KAudioPlugin::ForwardLatencyChanged(const KPluginEventPayload& payload) {
    Forward(LatencyChanged(), payload, this);
}

void KAudioPlugin::ForwardParameterListChanged(const KPluginEventPayload&) {
    if (!DeferredListBit()) Fire(ParameterListChanged());
}

void KAudioPlugin::OnMaxBlockSizeChanged(const KPluginEventPayload&) { UpdateMaxBlockSize(); }

void KAudioPlugin::OnLatencyChanged(const KPluginEventPayload& payload) {
    // A quarter of a second at the host rate before the latency is asked again.
    frame_.latencyRecheck_.store(payload.flag != 0 ? static_cast<int32_t>(std::nearbyint(hostSampleRate_ / 4.0)) : 0,
                                 std::memory_order_relaxed);
}

int32_t KAudioPlugin::RebuildParameters(bool showLog) {
    KAudioPlugin* top = GetTopPlugin();
    std::atomic<int32_t>& counter = top->AutomationSuppression();
    counter.fetch_add(1, std::memory_order_acq_rel);
    {
        // The top's locks, then the module's own parameter lock, which the
        // invalidation handlers take: a plug-in's locks always come after
        // those of the plug-ins it sits in.
        KLockGuard parameters(top->ParameterLock());
        KLockGuard processing(top->ProcessingLock());
        KLockGuard state(top->StateLock());
        KLockGuard own(ParameterLock());
        Fire(ParametersInvalidated());
        RebuildSectionParameters();
        Fire(ParameterListChanged());
    }
    int32_t now = counter.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (now < 0) {
        counter.store(0, std::memory_order_release);
        now = 0;
    }
    return showLog ? 0 : now;
}
