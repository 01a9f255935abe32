#include "hosts/aax/KAudioPluginAAXAdapter.h"

#include "hosts/aax/KAAXGUI.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/errors/KWarningBox.h"
#include "plugin/base/KAudioPlugin.h"

#include <cstring>

namespace {
constexpr double kInitialSampleRate = 44100.0;
}  // namespace

KAudioPluginAAXAdapter::KAudioPluginAAXAdapter(std::unique_ptr<KAudioPlugin> plugin, KModule* module) {
    try {
        if (!plugin) throw KException(KString("No plugin to host."), KException::NotInitialized);
        AttachPlugin(std::move(plugin), KString("AAX"), module);
        reader_ = std::make_unique<KHostParameterReader>(*GetPlugin());
        int32_t chunks = 1;
        AAX_CEffectParameters::GetNumberOfChunks(&chunks);
        baseChunkCount_ = chunks;
        SetHostName(KString("ProTools"));
        KAudioPluginInterface::SetSampleRate(kInitialSampleRate);
        ApplySetup(false);
        constructed_ = true;
    } catch (const KException& e) {
        ShowWarningBox(e.Message());
        throw;
    }
    DetectHost();
}

KAudioPluginAAXAdapter::~KAudioPluginAAXAdapter() {
    // A view the host still holds must not reach back into us.
    if (gui_ != nullptr) gui_->DetachAdapter();
    gui_ = nullptr;
    // The editor goes before the window layer it lives in.
    KGuardedVoid("KAudioPluginAAXAdapter::~KAudioPluginAAXAdapter", [&] {
        if (GetPlugin() != nullptr) GetPlugin()->DestroyPluginWindow();
    });
}

AAX_Result KAudioPluginAAXAdapter::EffectInit() {
    try {
        if (Controller() != nullptr) {
            float rate = 0.0f;
            if (Controller()->GetSampleRate(&rate) == AAX_SUCCESS && rate > 0.0f) {
                KAudioPluginInterface::SetSampleRate(static_cast<double>(rate));
            }
        }
        ApplySetup(false);
        RegisterParameters();
        PacketDispatcher().RegisterPacket(kMasterBypassID, kFieldBypass);
        PreparePlugin();
        return AAX_SUCCESS;
    } catch (const KException&) { return AAX_ERROR_NULL_OBJECT; } catch (...) {
        ReportUnexpectedException("KAudioPluginAAXAdapter::EffectInit");
        return AAX_ERROR_NULL_OBJECT;
    }
}

AAX_Result KAudioPluginAAXAdapter::PreparePlugin() {
    return KGuarded("KAudioPluginAAXAdapter::PreparePlugin", AAX_SUCCESS, [&] {
        uint32_t input = kNoStemFormat;
        uint32_t output = kNoStemFormat;
        if (Controller() != nullptr) {
            Controller()->GetInputStemFormat(&input);
            Controller()->GetOutputStemFormat(&output);
        }
        inputChannels_ = static_cast<int32_t>(input & 0xFFFFu);
        outputChannels_ = static_cast<int32_t>(output & 0xFFFFu);
        SetChannelCounts(inputChannels_, outputChannels_);
        ApplySetup(false);
        const int32_t latency = GetPlugin() != nullptr ? GetPlugin()->GetReportedLatency() : 0;
        return Controller() != nullptr ? Controller()->SetSignalLatency(latency) : AAX_SUCCESS;
    });
}

void KAudioPluginAAXAdapter::UpdateHostText(KString& stored, const void* data) {
    if (data == nullptr) return;
    const KString text = KString::FromLatin1(static_cast<const AAX_CString*>(data)->Get());
    if (text.Length() == stored.Length() && text.CompareNoCase(0, stored) == 0) return;
    stored = text;
}

AAX_Result KAudioPluginAAXAdapter::NotificationReceived(uint32_t type, const void* data, uint32_t size) {
    switch (type) {
    case kNotifyOfflineStart: SetOfflineAndApply(true); break;
    case kNotifyOfflineEnd: SetOfflineAndApply(false); break;
    case kNotifyTrackName: UpdateHostText(trackName_, data); break;
    case kNotifySessionPath: UpdateHostText(sessionPath_, data); break;
    default: break;
    }
    return AAX_CEffectParameters::NotificationReceived(type, data, size);
}
