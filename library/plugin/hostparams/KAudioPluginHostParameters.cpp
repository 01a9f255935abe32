// KAudioPlugin's share of the host parameters: the rows of the global
// parameters, the public selection, the path and log of the plug-in tree,
// the ParameterChanged event, children's rows, the sync groups, and the
// block's pieces between scheduled parameter changes.
#include "core/locks/KLockGuard.h"
#include "platform/system/MillisecondClock.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/parameters/base/KParameter.h"

#include <algorithm>

namespace {

// Channel pointer tables of the pieces live on the stack.
constexpr int32_t kMaxPieceChannels = 256;

}  // namespace

void KAudioPlugin::AddHostParameters() {
    KAudioPluginBase::AddHostParameters();
    const int32_t first = GetHostRowCount();
    if (options_.bypassInHostTable) AddHostParameter(bypass_, KString());
    if (options_.globalParametersInHostTable) {
        AddHostParameter(oversamplingNormal_, KString());
        AddHostParameter(oversamplingOffline_, KString());
        AddHostParameter(hqOversampling_, KString());
    }
    // These rows serve stored states and lookups; the host does not list them.
    for (int32_t i = first; i < GetHostRowCount(); ++i) {
        GetHostRow(i)->GetParameter().SetFlagA(KParameterBase::kPublic, false);
    }
}

void KAudioPlugin::SelectPublicParameters() {
    if (!options_.onlyMultiParametersPublic) return;
    for (int32_t i = 0; i < GetHostRowCount(); ++i) {
        GetHostRow(i)->GetParameter().SetFlagA(KParameterBase::kPublic, false);
    }
}

KString KAudioPlugin::GetPluginPath() const {
    if (parent_ == nullptr) return GetName();
    KString path = parent_->GetPluginPath();
    path.Append(KString(" - "));
    path.Append(GetName());
    return path;
}

void KAudioPlugin::SetParameterValue(int32_t row, double value) {
    KAudioPluginBase::SetParameterValue(row, value);
    OnParameterChanged(row, value);
}

void KAudioPlugin::OnParameterChanged(int32_t row, double value) {
    const KParameterChangedPayload payload{nullptr, this, row, value};
    parameterChanged_.ExecuteImmediately(&payload);
}

void KAudioPlugin::AddChildHostParameters(KAudioPlugin& child, const KString& prefix, bool hideInChild) {
    if (!options_.keepChildParameterLists) return;
    child.UpdateParameterList(true);
    for (int32_t i = 0; i < child.GetHostRowCount(); ++i) {
        KHostParameter& row = *child.GetHostRow(i);
        AddHostParameterCopy(row, prefix);
        if (hideInChild) row.GetParameter().SetFlagA(KParameterBase::kPublic, false);
    }
}

bool KAudioPlugin::ShareSyncGroupRate(int32_t group, double& phase, double& rate, int32_t blockLength) {
    if (group < 0 || group > 3) return false;
    return ::ShareSyncGroupRate(TopContext().syncGroups[group], phase, rate, blockLength);
}

KAutomationTiming KAudioPlugin::GetAutomationTiming() const {
    KAutomationTiming timing;
    timing.factor = std::max(factorInUse_, 1);
    timing.halfDelay = halfDelay_;
    timing.controllerSmoothing = controllerSmoothing_;
    timing.asleep = asleep_;
    timing.applyAtOnce = applyAtOnce_.load(std::memory_order_acquire);
    return timing;
}

void KAudioPlugin::ProcessAutomatedBlock(float** inputs, float** outputs, int32_t count) {
    SetLastBlockTime(platform::TimeGetTime());
    applyAtOnce_.store(false, std::memory_order_release);
    int32_t maxPiece = std::max(modulationBlockSize_, 1);
    const int32_t finePiece = std::max(minModulationBlockSize_, 1);
    int32_t first = InterpolationPrepare(count, maxPiece, finePiece);
    if (first < 2) first = 1;
    const int32_t buses = std::max(inputBuses_, outputBuses_);
    const int32_t slots = buses * channelStride_;
    if (first >= count || slots > kMaxPieceChannels) {
        InterpolationProcess(count, count);
        PrepareBlock();
        ProcessBasicPlugin(inputs, outputs, count);
        InterpolationFinish();
        return;
    }
    float* in[kMaxPieceChannels] = {};
    float* out[kMaxPieceChannels] = {};
    for (int32_t i = 0; i < slots; ++i) {
        if (inputs != nullptr && i < inputBuses_ * channelStride_) in[i] = inputs[i];
        if (i < outputBuses_ * channelStride_) out[i] = outputs[i];
    }
    int32_t remaining = count;
    int32_t length = first;
    while (remaining > 0) {
        int32_t piece = std::min(length, remaining);
        if (piece < 2) piece = 1;
        length = InterpolationProcess(piece, maxPiece);
        PrepareBlock();
        ProcessBasicPlugin(inputs != nullptr ? in : nullptr, out, piece);
        remaining -= piece;
        if (remaining <= 0) break;
        for (int32_t i = 0; i < slots; ++i) {
            if (in[i] != nullptr) in[i] += piece;
            if (out[i] != nullptr) out[i] += piece;
        }
    }
    InterpolationFinish();
}
