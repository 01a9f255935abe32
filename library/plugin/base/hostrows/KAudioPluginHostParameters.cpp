// KAudioPlugin's share of the host parameters: the rows of the global
// parameters, the public selection, the path and log of the plug-in tree,
// the ParameterChanged event, children's rows, the sync groups, and the
// timing the scheduled parameter changes are placed by.
#include "core/locks/KLockGuard.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/hostrows/KPluginHostParameterSink.h"
#include "plugin/parameters/base/KParameter.h"

#include <algorithm>

void KAudioPlugin::AddHostParameters() {
    AddOwnHostParameters();
    AddStandardHostParameters();
}

void KAudioPlugin::AddOwnHostParameters() {
    KAudioPluginBase::AddHostParameters();
    KPluginHostParameterSink rows(*this);
    automationList_.AddHostParameters(*this, rows);
}

void KAudioPlugin::AddStandardHostParameters() {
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
    if (sections_ != nullptr) sections_->AddHostParameters(*this);
}

void KAudioPlugin::SelectPublicParameters() {
    if (!options_.onlyMultiParametersPublic) return;
    for (int32_t i = 0; i < GetHostRowCount(); ++i) {
        GetHostRow(i)->GetParameter().SetFlagA(KParameterBase::kPublic, false);
    }
    if (sections_ != nullptr) sections_->PublishMultiParameters();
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
    const std::string joinedPrefix = KStringSet::JoinedPrefix(prefix);
    for (int32_t i = 0; i < child.GetHostRowCount(); ++i) {
        KHostParameter& row = *child.GetHostRow(i);
        AddHostParameterCopy(row, prefix, joinedPrefix);
        if (hideInChild) row.GetParameter().SetFlagA(KParameterBase::kPublic, false);
    }
}

bool KAudioPlugin::ShareSyncGroupRate(int32_t group, double& phase, double& rate, int32_t blockLength) {
    if (group < 0 || group > 3) return false;
    KPluginTopContext& shared = TopContext();
    shared.syncGroupsTouched = true;
    return ::ShareSyncGroupRate(shared.syncGroups[group], phase, rate, blockLength);
}

KAutomationTiming KAudioPlugin::GetAutomationTiming() const {
    KAutomationTiming timing;
    timing.factor = std::max(factorInUse_, 1);
    timing.halfDelay = halfDelay_;
    timing.controllerSmoothing = controllerSmoothing_;
    timing.asleep = frame_.IsAsleep();
    timing.applyAtOnce = frame_.applyAtOnce_.load(std::memory_order_acquire);
    return timing;
}
