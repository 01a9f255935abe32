// The host parameter table of KAudioPluginBase: rows added and named,
// the list built with the public rows first, names shown to hosts, names
// turned back into rows, stored names that no longer exist resolved through
// the renames and the similarity search, and the replacement log.
#include "core/errors/KGuard.h"
#include "core/events/KEventLock.h"
#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KStringFormatter.h"
#include "platform/gui/MessageSink.h"
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/host/KHostLink.h"
#include "plugin/hostparams/KHostParameterNames.h"
#include "plugin/parameters/base/KParameter.h"

#include <algorithm>

namespace {

const KString kArrow("   >>>>   ");

bool IsOwnedBy(const KParameter& parameter, const KAudioPluginBase& plugin) {
    return parameter.GetOwner() == static_cast<const KParameterOwner*>(&plugin);
}

}  // namespace

KHostParameter* KAudioPluginBase::AddHostParameter(KParameter& parameter, const KString& prefix) {
    if (parameter.GetOwner() == nullptr) parameter.SetOwner(this);
    return &hostTable_.AddJoined(parameter, *this, prefix, parameter.GetName(true), false);
}

KHostParameter* KAudioPluginBase::AddHostParameter(KParameter& parameter, const KString& prefix,
                                                   const std::string& joinedPrefix) {
    if (parameter.GetOwner() == nullptr) parameter.SetOwner(this);
    return &hostTable_.AddJoined(parameter, *this, prefix, joinedPrefix, parameter.GetName(true), false);
}

KHostParameter* KAudioPluginBase::RegisterHostParameter(KParameter& parameter, const KString& prefix, uint32_t stamp,
                                                        int32_t isPublic, bool keepLarger) {
    parameter.SetStamp(keepLarger ? std::max(stamp, parameter.GetStamp()) : stamp);
    if (isPublic == 0 || isPublic == 1) parameter.SetFlagA(KParameterBase::kPublic, isPublic == 1);
    return AddHostParameter(parameter, prefix);
}

KHostParameter* KAudioPluginBase::AddHostParameterCopy(const KHostParameter& source, const KString& prefix,
                                                       const std::string& joinedPrefix) {
    return &hostTable_.AddJoined(source.GetParameter(), *this, prefix, joinedPrefix, source.GetHostName(), true);
}

void KAudioPluginBase::AddHostParametersFromList(const std::vector<KParameter*>& list, const KString& prefix) {
    KString path;
    KString outer;
    // The rows of one group share their prefix: it is joined and narrowed
    // once a group, not once a row.
    KString rowPrefix = prefix;
    std::string joinedPrefix = KStringSet::JoinedPrefix(rowPrefix);
    bool prefixStale = false;
    for (KParameter* parameter : list) {
        if (parameter == nullptr) continue;
        if (parameter->GetType() == KParameterBase::kGroup) {
            const KString name = parameter->GetName(false);
            if (parameter->HasFlagE(KParameter::kSectionStart)) {
                path = name;
                outer = name;
            } else {
                path = JoinWithDash(outer, name);
            }
            prefixStale = true;
        }
        if (parameter->HasFlagA(KParameterBase::kHostPublished) && !parameter->HasFlagA(KParameterBase::kFixedGroup)) {
            if (prefixStale) {
                rowPrefix = JoinWithDash(prefix, path);
                joinedPrefix = KStringSet::JoinedPrefix(rowPrefix);
                prefixStale = false;
            }
            if (parameter->GetOwner() == nullptr) parameter->SetOwner(this);
            hostTable_.AddJoined(*parameter, *this, rowPrefix, joinedPrefix, parameter->GetName(true), false);
        }
    }
}

void KAudioPluginBase::AddHostParameters() {
    std::vector<KParameter*> own;
    own.reserve(static_cast<std::size_t>(GetParameterCount()));
    for (int32_t i = 0; i < GetParameterCount(); ++i) own.push_back(GetParameter(i));
    AddHostParametersFromList(own, KString());
}

void KAudioPluginBase::CollectHostParameterNames(std::vector<KString>& names) const {
    names.clear();
    for (int32_t i = 0; i < hostTable_.Count(); ++i) names.push_back(GetHostParameterName(i, true));
}

void KAudioPluginBase::ClearParameters() {
    KGuardedVoid("KAudioPluginBase::ClearParameters", [&] {
        KLockGuard parameters(ParameterLock());
        ClearAutomationEvents();
        hostTable_.Clear();
    });
}

void KAudioPluginBase::UpdateParameterList(bool resolveLinks) {
    if (!KeepsParameterList() || !hostTable_.IsEmpty()) return;
    ReplacementLog() = KString();
    KLockGuard parameters(ParameterLock());
    AddHostParameters();
    SelectPublicParameters();
    if (!IsChild()) {
        hostTable_.MoveToFront(
            [](const KHostParameter& row) { return row.GetParameter().HasFlagA(KParameterBase::kPublic); });
    }
    ClearAutomationEvents();
    int32_t publicCount = 0;
    // Every row links itself into its parameter's row list, which takes the
    // event lock: one hold of it for the whole table instead of one per row.
    {
        KEventLockHold events;
        const bool withHostLink = GetHostLink() != nullptr;
        for (int32_t i = 0; i < hostTable_.Count(); ++i) {
            KHostParameter& row = *hostTable_.Row(i);
            KParameter& parameter = row.GetParameter();
            row.SetRow(i);
            if (IsOwnedBy(parameter, *this)) parameter.SetHostIndex(i);
            parameter.SetFlagA(KParameterBase::kHostRegistered, true);
            row.ConnectLocked(withHostLink);
            if (parameter.HasFlagA(KParameterBase::kPublic)) ++publicCount;
        }
    }
    hostTable_.SetPublicCount(publicCount);
    for (int32_t i = 0; i < hostTable_.Count(); ++i) {
        KHostParameter& row = *hostTable_.Row(i);
        row.SetLastValue(row.GetParameter().GetNormalizedValue());
    }
    // Room for every row's scheduled changes and every public row's open
    // edit now, so the audio thread never allocates for them.
    automation_.Reserve(hostTable_.Count());
    if (KHostLink* link = GetHostLink()) link->ReserveOpenEdits(publicCount);
    if (resolveLinks) ResolveParameterLinks();
}

KString KAudioPluginBase::GetHostParameterName(int32_t index, bool full) const {
    const KHostParameter* row = hostTable_.Row(index);
    if (row == nullptr) return KString();
    const KString name = KString::FromLatin1(row->GetHostName());
    const KParameter& parameter = row->GetParameter();
    if (parameter.HasCustomHostName()) {
        const KString custom = parameter.GetCustomHostName(full);
        if (!row->IsFromChild() || full) return custom;
        return hostnames::ChildCustomHostName(name, custom);
    }
    if (full) return name;
    return hostnames::ShortHostName(name);
}

KString KAudioPluginBase::GetParameterID(int32_t index) const {
    const KHostParameter* row = hostTable_.Row(index);
    return row != nullptr ? KString::FromLatin1(row->GetHostName()) : KString();
}

int32_t KAudioPluginBase::FindHostParameterByName(const KString& name) { return hostTable_.FindByName(name); }

int32_t KAudioPluginBase::GetHostIndexOfParameter(const KParameter* parameter) {
    return hostTable_.FindParameter(parameter);
}

int32_t KAudioPluginBase::LookupParameterIndex(const KString& name) {
    if (name.IsEmpty()) return 0;
    int32_t row = hostTable_.FindByName(name);
    if (row >= 0) return row;
    KString rewritten = name;
    if (UsesParameterIndex(rewritten)) {
        row = hostTable_.FindByName(rewritten);
        if (row >= 0) return row;
    }
    KString banded("Band 1 ");
    banded.Append(name);
    return hostTable_.FindByName(banded);
}

void KAudioPluginBase::NoteMissingParameter(const KString& name) {
    KString line = KStringFormatter::Format(KString("Parameter doesn't exist! Module '{0}', parameter '{1}'"),
                                            GetPluginPath(), name);
    line.AppendChar(u'\n');
    KLockGuard hold(ParameterLock());
    if (missingReport_.Find(line) < 0) missingReport_.Append(line);
}

int32_t KAudioPluginBase::GetParameterIndex(const KString& name) {
    const int32_t row = LookupParameterIndex(name);
    if (row < 0) NoteMissingParameter(name);
    return row;
}

int32_t KAudioPluginBase::ResolveParameterName(const KString& incoming, KString* resolvedName) {
    int32_t row = -1;
    KGuardedVoid("KAudioPluginBase::ResolveParameterName", [&] {
        KString name = incoming;
        row = LookupParameterIndex(name);
        if (row >= 0) return;
        KString rewritten = name;
        if (UsesParameterIndex(rewritten)) {
            row = LookupParameterIndex(rewritten);
            if (row >= 0) return;
        }
        const KString region("Region selection - ");
        const int32_t at = name.Find(region);
        if (at >= 0) {
            KString legato = name;
            legato.ReplaceRange(at, region.Length(), KString("Legato - "));
            row = LookupParameterIndex(legato);
            if (row >= 0) return;
        }
        // From here on a found row is a replacement and is logged.
        bool similar = false;
        hostnames::ApplySectionRenames(name);
        row = LookupParameterIndex(name);
        if (row < 0) {
            // Before the follower rows that contain the same words.
            KString grouped = name;
            if (hostnames::ApplyBandEqGroupRename(grouped)) row = LookupParameterIndex(grouped);
        }
        if (row < 0) {
            // One report per stored name, however many rewrites were tried.
            NoteMissingParameter(incoming);
            hostnames::ApplyModulatorRenames(name);
            row = hostTable_.FindByName(name);
        }
        if (row < 0 && hostnames::ApplyMultiParameterValueRename(name)) row = hostTable_.FindByName(name);
        if (row < 0) {
            KString banded("Band 1 - ");
            banded.Append(name);
            row = hostTable_.FindByName(banded);
            if (row < 0 && name.Length() >= 9 && name.CompareNoCase(0, KString("Band 1 - "), 0, 9) == 0) {
                row = hostTable_.FindByName(name.Mid(9));
            }
        }
        if (row < 0) row = hostTable_.FindContaining(name);
        if (row < 0) {
            row = hostTable_.FindMostSimilar(name);
            similar = true;
        }
        KString line = incoming;
        line.Append(kArrow);
        if (row >= 0) {
            const KString found = KString::FromLatin1(hostTable_.Row(row)->GetHostName());
            if (resolvedName != nullptr) *resolvedName = found;
            line.Append(found);
            if (similar) line.Append(KString("   (similarity!)"));
        } else {
            // Nothing is similar: the link stays disabled rather than
            // driving the first row.
            line.Append(KString("(not found)"));
        }
        line.AppendChar(u'\n');
        KString& log = ReplacementLog();
        if (row >= 0 || log.Find(line) < 0) log.Append(line);
    });
    return row;
}

void KAudioPluginBase::ShowParameterReplacementLog(bool force) {
    KGuardedVoid("KAudioPluginBase::ShowParameterReplacementLog", [&] {
        KString& log = ReplacementLog();
        KLockGuard hold(ParameterLock());
        if (!log.IsEmpty() && force && editorOpen_) { postedLog_ = log; }
        log = KString();
        if (!missingReport_.IsEmpty()) {
            postedReport_.Append(missingReport_);
            missingReport_ = KString();
        }
        if (postedLog_.IsEmpty() && postedReport_.IsEmpty()) return;
        // Shown from the GUI queue: the loading thread never waits for a box.
        missingParameterReport_.AddHandlerOnce(this, &KAudioPluginBase::OnMissingParameterReport);
        if (missingParameterReport_.PendingCount() == 0) {
            KPluginEventPayload payload{nullptr, this, 0};
            missingParameterReport_.Post(&GetMainEventQueue(), payload);
        }
    });
}

void KAudioPluginBase::OnMissingParameterReport(const KPluginEventPayload&) {
    KString log;
    KString report;
    {
        KLockGuard hold(ParameterLock());
        log = postedLog_;
        report = postedReport_;
        postedLog_ = KString();
        postedReport_ = KString();
    }
    if (!log.IsEmpty())
        platform::ShowMessage("Parameter replacement log", log.ToUtf8(), platform::MessageKind::Information);
    if (!report.IsEmpty()) platform::ShowMessage("", report.ToUtf8(), platform::MessageKind::Warning);
}
