#include "hosts/vst2/KAudioPluginVSTAdapter.h"

#include "hosts/vst2/KVst2Editor.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/errors/KWarningBox.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/options/KPluginConfigurationOptions.h"

#include <algorithm>

namespace {

// Hosts up to this version cannot route more than two channels to an input bus.
constexpr int32_t kLastStereoInputHost = 2299;
// Hosts up to this version want at least two inputs announced.
constexpr int32_t kLastTwoInputHost = 99;
constexpr int32_t kProductStringSize = 256;

bool IsDreamII(const KString& name) {
    const KString dream("Dream II");
    return name.Length() == dream.Length() && name.CompareNoCase(0, dream) == 0;
}

}  // namespace

KAudioPluginVSTAdapter::KAudioPluginVSTAdapter(vst2::audioMasterCallback host, std::unique_ptr<KAudioPlugin> plugin,
                                               int32_t uniqueId, KModule* module)
    : vst2::EffectBase(host, 1, 0) {
    try {
        if (!plugin) throw KException(KString("No plugin to host."), KException::NotInitialized);
        AttachPlugin(std::move(plugin), KString("VST"), module);
        KAudioPlugin& p = *GetPlugin();
        reader_ = std::make_unique<KHostParameterReader>(p);
        SetNumParams(p.GetHostParameterCount());
        parkedCount_ = std::max(p.GetHostParameterCount(), 0);
        parked_ = std::make_unique<std::atomic<float>[]>(static_cast<std::size_t>(parkedCount_));
        for (int32_t i = 0; i < parkedCount_; ++i) parked_[static_cast<std::size_t>(i)].store(kNotParked);
        const int32_t hostVersion = GetMasterVersion();

        // The host's product string; a host that fills the whole buffer still
        // leaves us a terminated text.
        char product[kProductStringSize] = {};
        CallHost(vst2::kAudioMasterGetProductString, 0, 0, product);
        product[kProductStringSize - 1] = '\0';
        SetHostName(KString::FromLatin1(product));
        hostNotDreamII_ = !IsDreamII(GetHostName());

        const int32_t inputBuses = p.GetInputBusCount();
        const int32_t outputBuses = p.GetOutputBusCount();
        if (hostVersion <= kLastStereoInputHost && inputBuses > 0) p.SetHostChannelCount(2);
        const KPluginConfigurationOptions& configuration = GetPluginConfigurationOptions();
        if (!configuration.surround && !configuration.ambisonics) p.SetHostChannelCount(2);
        channelsPerBus_ = p.GetHostChannelCount();
        BuildChannelNames(true);
        BuildChannelNames(false);

        hostInputTotal_ = channelsPerBus_ * inputBuses;
        hostOutputTotal_ = channelsPerBus_ * outputBuses;
        layoutMatches_ = true;
        SetChannelCounts(channelsPerBus_, channelsPerBus_);
        p.SetHostChannelCount(channelsPerBus_);
        SetNumInputs(hostVersion <= kLastTwoInputHost && hostInputTotal_ < 3 ? 2 : hostInputTotal_);
        SetNumOutputs(hostOutputTotal_);

        SetUniqueId(uniqueId);
        SetFlag(vst2::kEffFlagsCanReplacing, true);
        SetFlag(vst2::kEffFlagsProgramChunks, true);
        SetFlag(vst2::kEffFlagsIsSynth, p.Options().midiInput && (channelsPerBus_ == 0 || inputBuses == 0));
        // Announces it too (the host reads the flag).
        SetEditor(std::make_unique<KEditor>(*this));
        ReportLatency(p.GetReportedLatency());
    } catch (const KException& e) {
        ShowWarningBox(e.Message());
        throw;
    }
    DetectHost();
}

KAudioPluginVSTAdapter::~KAudioPluginVSTAdapter() {
    // The editor goes before the window layer it lives in.
    KGuardedVoid("KAudioPluginVSTAdapter::~KAudioPluginVSTAdapter", [&] {
        if (GetPlugin() != nullptr) GetPlugin()->DestroyPluginWindow();
    });
}

void KAudioPluginVSTAdapter::BuildChannelNames(bool inputs) {
    KAudioPlugin& p = *GetPlugin();
    std::vector<KString>& names = inputs ? inputNames_ : outputNames_;
    names.clear();
    const int32_t buses = inputs ? p.GetInputBusCount() : p.GetOutputBusCount();
    for (int32_t b = 0; b < buses; ++b) {
        KString base = inputs ? p.GetInputBusName(b) : p.GetOutputBusName(b);
        const char16_t last = base.IsEmpty() ? 0 : base.At(base.Length() - 1);
        if (last >= u'0' && last <= u'9') base.Append(KString(" ch"));
        base.AppendChar(u' ');
        for (int32_t k = 1; k <= channelsPerBus_; ++k) {
            KString name = base;
            name.Append(KString::FromInteger(k));
            names.push_back(name);
        }
    }
}

bool KAudioPluginVSTAdapter::IsOfflineLevel() {
    return GetCurrentProcessLevel() == vst2::kVstProcessLevelOffline && hostNotDreamII_;
}

void KAudioPluginVSTAdapter::Resume() {
    KGuardedVoid("KAudioPluginVSTAdapter::resume", [&] {
        if (HasFlag(vst2::kEffFlagsIsSynth) || CanDo("receiveVstMidiEvent") == 1) HostWantEvents();
        SetOffline(IsOfflineLevel());
        ApplySetup(false);
    });
}

void KAudioPluginVSTAdapter::SetSampleRate(float rate) {
    vst2::EffectBase::SetSampleRate(rate);
    KGuardedVoid("KAudioPluginVSTAdapter::setSampleRate", [&] {
        SetOffline(IsOfflineLevel());
        if (rate > 100.0f) {
            KAudioPluginInterface::SetSampleRate(rate);
            ApplySetup(false);
        }
    });
}

void KAudioPluginVSTAdapter::SetBlockSize(int32_t size) {
    vst2::EffectBase::SetBlockSize(size);
    if (size > 0 && GetPlugin() != nullptr) GetPlugin()->SetRequestedBlockSize(size);
}
