// The adapter's object, its interface table and its life: initialise,
// activation, processing set-up, latency and tail.
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"

#include "hosts/vst3/adapter/KVst3Editor.h"

#include "core/errors/KGuard.h"
#include "hosts/vst3/sdk/KVst3Text.h"
#include "platform/vst3/Vst3Connection.h"
#include "platform/vst3/Vst3HostApplication.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>

using namespace vst3;

KAudioPluginVST3Adapter::KAudioPluginVST3Adapter(std::unique_ptr<KAudioPlugin> plugin, KModule* module) {
    outputEvents_.reserve(kOutputEventCapacity);
    AttachPlugin(std::move(plugin), KString("VST3"), module);
    if (GetPlugin() != nullptr) reader_ = std::make_unique<KHostParameterReader>(*GetPlugin());
    SizeChannelTables();
}

KAudioPluginVST3Adapter::~KAudioPluginVST3Adapter() {
    // A view the host still holds outlives us: it must not reach back.
    if (editor_ != nullptr) editor_->DetachAdapter();
    editor_ = nullptr;
    editorView_ = nullptr;
    // The editor goes before the window layer it lives in.
    KGuardedVoid("KAudioPluginVST3Adapter::~KAudioPluginVST3Adapter", [&] {
        if (GetPlugin() != nullptr) GetPlugin()->DestroyPluginWindow();
    });
}

tresult KAudioPluginVST3Adapter::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (IConnectionPoint::iid.Equals(iid)) return kNoInterface;
    if (IComponent::iid.Equals(iid)) {
        *obj = static_cast<IComponent*>(this);
    } else if (IAudioProcessor::iid.Equals(iid)) {
        *obj = static_cast<IAudioProcessor*>(this);
    } else if (IMidiMapping::iid.Equals(iid)) {
        *obj = static_cast<IMidiMapping*>(this);
    } else if (IInfoListener::iid.Equals(iid)) {
        *obj = static_cast<IInfoListener*>(this);
    } else if (IUnitInfo::iid.Equals(iid)) {
        *obj = static_cast<IUnitInfo*>(this);
    } else if (IEditController::iid.Equals(iid)) {
        *obj = static_cast<IEditController*>(this);
    } else if (IEditController2::iid.Equals(iid)) {
        *obj = static_cast<IEditController2*>(this);
    } else if (IPluginBase::iid.Equals(iid)) {
        *obj = static_cast<IPluginBase*>(static_cast<IComponent*>(this));
    } else if (FUnknown::iid.Equals(iid)) {
        *obj = static_cast<FUnknown*>(static_cast<IComponent*>(this));
    } else {
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32_t KAudioPluginVST3Adapter::addRef() { return refCount_.fetch_add(1, std::memory_order_acq_rel) + 1; }

uint32_t KAudioPluginVST3Adapter::release() {
    const uint32_t left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult KAudioPluginVST3Adapter::initialize(FUnknown* context) {
    // A second initialise keeps what the first built.
    if (initialized_) return kResultOk;
    initialized_ = true;
    hostContext_ = Vst3Ptr<FUnknown>::Share(context);
    KGuardedVoid("KAudioPluginVST3Adapter::initialize", [&] {
        if (Vst3Ptr<IHostApplication> application = QueryInterface<IHostApplication>(context)) {
            String128 name{};
            if (application->getName(name) == kResultOk) SetHostName(vst3text::FromBuffer(name, 128));
        }
        inputArrangement_ = kSpeakerArrStereo;
        outputArrangement_ = kSpeakerArrStereo;
        SetChannelCounts(2, 2);
        CreateAudioBuses();
        // Rebuilt rather than appended, so that initialise after terminate
        // does not list the MIDI buses twice.
        buses_.eventInputs.clear();
        buses_.eventOutputs.clear();
        if (GetPlugin()->Options().midiInput) AddEventBus(buses_.eventInputs, "Midi In");
        if (GetPlugin()->Options().midiOutput) AddEventBus(buses_.eventOutputs, "Midi Out");
        BuildParameterList();
        RunSetup(false);
    });
    DetectHost();
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::terminate() {
    parameters_.Clear();
    componentHandler_.Reset();
    hostContext_.Reset();
    initialized_ = false;
    return kResultOk;
}

template <typename Body>
bool KAudioPluginVST3Adapter::WithReentryFlag(Body&& body) {
    int32_t expected = 0;
    if (!reentryFlag_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) return false;
    struct Release {
        std::atomic<int32_t>& flag;
        ~Release() { flag.store(0, std::memory_order_release); }
    } release{reentryFlag_};
    body();
    return true;
}

tresult KAudioPluginVST3Adapter::setActive(TBool state) {
    const bool on = state != 0;
    WithReentryFlag([&] {
        if (on && !isActive_) KGuardedVoid("KAudioPluginVST3Adapter::setActive", [&] { RunSetup(true); });
    });
    isActive_ = on;
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::setProcessing(TBool state) {
    const bool on = state != 0;
    WithReentryFlag([&] {
        if (on && !isProcessing_) KGuardedVoid("KAudioPluginVST3Adapter::setProcessing", [&] { RunSetup(false); });
    });
    isProcessing_ = on;
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup) {
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
    KGuardedVoid("KAudioPluginVST3Adapter::setupProcessing", [&] {
        SetOffline(setup.processMode == kOffline);
        // The set-up prepares for the largest block the host announced, so
        // that no such block makes the audio thread grow a buffer.
        if (setup.maxSamplesPerBlock > 0) GetPlugin()->SetRequestedBlockSize(setup.maxSamplesPerBlock);
        if (setup.sampleRate > 100.0) {
            SetSampleRate(setup.sampleRate);
            RunSetup(false);
        }
    });
    return kResultOk;
}

void KAudioPluginVST3Adapter::RunSetup(bool onlyIfChanged) {
    ApplySetup(onlyIfChanged);
    SizeChannelTables();
}

void KAudioPluginVST3Adapter::SizeChannelTables() {
    KAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    // Room for the widest stride a set-up can choose, so that process never
    // meets a table too small for the plug-in's buses.
    const int32_t slots = std::max({plugin->GetChannelStride(), plugin->Options().maxChannels, 2});
    const auto size = [slots](int32_t buses) { return static_cast<std::size_t>(slots) * std::max(buses, 1); };
    if (inputTable_.size() < size(plugin->GetInputBusCount())) inputTable_.resize(size(plugin->GetInputBusCount()));
    if (outputTable_.size() < size(plugin->GetOutputBusCount())) outputTable_.resize(size(plugin->GetOutputBusCount()));
}

uint32_t KAudioPluginVST3Adapter::getLatencySamples() {
    return KGuarded("KAudioPluginVST3Adapter::getLatencySamples", 0u, [&] {
        const int32_t latency = std::max(GetPlugin()->GetReportedLatency(), 0);
        // The host has this latency now: no notice is due for it.
        if (!vst3process::InsideProcess()) announcedLatency_.store(latency, std::memory_order_release);
        return static_cast<uint32_t>(latency);
    });
}

uint32_t KAudioPluginVST3Adapter::getTailSamples() {
    return KGuarded("KAudioPluginVST3Adapter::getTailSamples", kNoTail, [&] {
        const int32_t tail = GetPlugin()->GetTailSamples();
        return tail < 0 ? kInfiniteTail : static_cast<uint32_t>(tail);
    });
}

void KAudioPluginVST3Adapter::ReportLatency(int32_t samples) {
    KAudioPluginInterface::ReportLatency(samples);
    latencyNoticePending_.store(true, std::memory_order_release);
    // Inside process the notice waits for the host's UI thread.
    if (!vst3process::InsideProcess()) DeliverLatencyNotice();
}

void KAudioPluginVST3Adapter::DeliverLatencyNotice() {
    if (!latencyNoticePending_.load(std::memory_order_acquire) || vst3process::InsideProcess()) return;
    if (!componentHandler_) return;
    WithReentryFlag([&] {
        if (!latencyNoticePending_.exchange(false, std::memory_order_acq_rel)) return;
        const int32_t latency = std::max(GetReportedLatency(), 0);
        if (announcedLatency_.exchange(latency, std::memory_order_acq_rel) == latency) return;
        KGuardedVoid("KAudioPluginVST3Adapter::ReportLatency",
                     [&] { componentHandler_->restartComponent(kLatencyChanged); });
    });
}

tresult KAudioPluginVST3Adapter::setKnobMode(int32_t mode) {
    knobMode_ = mode;
    return kResultOk;
}

tresult KAudioPluginVST3Adapter::selectUnit(UnitID unitId) {
    selectedUnit_ = unitId;
    return kResultOk;
}
