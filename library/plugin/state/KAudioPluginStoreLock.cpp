// The entry through which the host chunk and a container save or load a whole
// plug-in: locks, the automation suppression, the undo history, the MIDI
// state and the after-load hooks are kept consistent around the store.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/host/KAudioPluginInterface.h"
#include "plugin/hostparams/KHostParameter.h"

#include <optional>

namespace {

// True when a plug-in above this one is itself storing: the hooks are left
// to the outermost load.
bool AncestorStoring(KAudioPlugin& plugin) {
    for (KAudioPlugin* p = plugin.GetParent(); p != nullptr; p = p->GetParent()) {
        if (p->Options().storing) return true;
    }
    return false;
}

}  // namespace

bool KAudioPlugin::StoreLock(KXmlNode& node, const KStoreContext& context) {
    const bool loading = !context.IsStoring();
    TopContext().parameterReplacementLog = KString();
    // The locks come first: one that cannot be taken throws before any flag
    // or counter of the plug-in has changed.
    // Loading rebuilds parameter lists, which take the parameter lock: it is
    // taken before the others, in the order every rebuild takes them.
    std::optional<KLockGuard> parameters;
    std::optional<KLockGuard> processing;
    std::optional<KLockGuard> state;
    if (loading) {
        parameters.emplace(ParameterLock(), true, true);
        processing.emplace(ProcessingLock(), true, true);
        state.emplace(StateLock(), true, true);
    }
    const bool wasStoring = options_.storing;
    options_.storing = true;
    std::atomic<int32_t>& suppression = AutomationSuppression();
    suppression.fetch_add(1, std::memory_order_acq_rel);
    bool complete = true;
    try {
        if (loading) MarkParametersChanged();
        Store(node, context);
    } catch (const KException&) { complete = false; } catch (...) {
        ReportUnexpectedException("StoreLock");
        complete = false;
    }
    if (loading) {
        // Whatever the store managed, the plug-in ends in a defined state:
        // no note survives, the history starts anew, the hooks run.
        try {
            MIDIProcessor().Reset();
            ClearUndoHistory();
            if (GetTopPlugin()->Options().initialized && !AncestorStoring(*this)) {
                AfterLoad();
                AfterLoadEditor();
            }
        } catch (const KException&) { complete = false; } catch (...) {
            ReportUnexpectedException("StoreLock");
            complete = false;
        }
    }
    if (suppression.fetch_sub(1, std::memory_order_acq_rel) <= 0) suppression.store(0, std::memory_order_release);
    state.reset();
    processing.reset();
    parameters.reset();
    options_.storing = wasStoring;
    TopContext().parameterReplacementLog = KString();
    return complete;
}

void KAudioPlugin::AfterLoad() {
    if (!GetTopPlugin()->Options().initialized) return;
    Setup();
    if (KAudioPluginInterface* link = GetHostLink()) link->SetLatencyCheck(2);
    SendAllAutomation();
    KHostParameterTable& table = HostTable();
    for (int32_t i = 0; i < table.Count(); ++i) {
        KHostParameter* row = table.Row(i);
        if (row != nullptr) row->SetLastValue(row->GetParameter().GetNormalizedValue());
    }
}
