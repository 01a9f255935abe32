// The entry through which the host chunk and a container save or load a whole
// plug-in: locks, the automation suppression, the parameter-list rebuild, the
// undo history, the MIDI state, the missing-resource report and the
// after-load hooks are kept consistent around the store.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "platform/gui/MessageSink.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/host/KHostLink.h"
#include "plugin/hostparams/KHostParameter.h"
#include "plugin/state/KStoreFlags.h"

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

KXmlNode& RootOf(KXmlNode& node) {
    KXmlNode* root = &node;
    while (root->GetParent() != nullptr) root = root->GetParent();
    return *root;
}

}  // namespace

bool KAudioPlugin::StoreLock(KXmlNode& node, const KStoreContext& context) {
    const bool loading = !context.IsStoring();
    KAudioPlugin& top = *GetTopPlugin();
    TopContext().parameterReplacementLog = KString();
    if (loading) {
        EditorStateHook();
        if (parent_ == nullptr) TopContext().loadWarnings.Clear();
    }
    // The locks come first: one that cannot be taken throws before any flag
    // or counter of the plug-in has changed. The parameter lock leads, as in
    // every reconfiguration: the load rebuilds the host table, which takes
    // it, and taking it under the state lock would invert the order.
    std::optional<KLockGuard> parameters;
    std::optional<KLockGuard> processing;
    std::optional<KLockGuard> state;
    if (loading) {
        KAudioPlugin& owner = SharesLocks() ? top : *this;
        parameters.emplace(owner.ParameterLock());
        processing.emplace(owner.ProcessingLock(), true, true);
        state.emplace(owner.StateLock(), true, true);
    }
    const bool wasStoring = options_.storing;
    options_.storing = true;
    const bool wasDeferred = DeferredListBit();
    if (loading) {
        top.storeState_.BeginLoad();
        SetDeferredListBit(true);
    }
    std::atomic<int32_t>& suppression = AutomationSuppression();
    suppression.fetch_add(1, std::memory_order_acq_rel);
    const bool enclosingIncomplete = storeState_.BeginSectionPasses();
    bool complete = true;
    KPluginSections* const held = sections_;
    if (held != nullptr) KGuardedVoid("StoreLock", [&] { held->BeginParameterHold(); });
    try {
        if (loading) MarkParametersChanged();
        Store(node, context);
    } catch (const KException&) { complete = false; } catch (...) {
        ReportUnexpectedException("StoreLock");
        complete = false;
    }
    if (held != nullptr) KGuardedVoid("StoreLock", [&] { held->EndParameterHold(); });
    if (!storeState_.EndSectionPasses(enclosingIncomplete)) complete = false;
    if (loading) {
        // Whatever the store managed, the plug-in ends in a defined state:
        // no note survives, the history starts anew, the hooks run.
        try {
            MIDIProcessor().Reset();
            ClearUndoHistory();
            if (top.Options().initialized && !AncestorStoring(*this)) {
                AfterLoad();
                AfterLoadEditor();
            }
        } catch (const KException&) { complete = false; } catch (...) {
            ReportUnexpectedException("StoreLock");
            complete = false;
        }
    }
    if (suppression.fetch_sub(1, std::memory_order_acq_rel) <= 0) suppression.store(0, std::memory_order_release);
    if (loading) {
        // The list rebuilds the load held back run once, now, unless an outer
        // update still holds them.
        SetDeferredListBit(wasDeferred);
        if (!wasDeferred) {
            KGuardedVoid("StoreLock", [&] { UpdateParameterList(true); });
        }
    }
    if (loading && !AncestorStoring(*this)) {
        // The outermost load is over, and with it the lookups of its links.
        HostTable().ReleaseNameIndex();
        top.HostTable().ReleaseNameIndex();
    }
    state.reset();
    processing.reset();
    parameters.reset();
    if (loading) top.storeState_.EndLoad();
    ReportMissingResources();
    options_.storing = wasStoring;
    ShowParameterReplacementLog(false);
    return complete;
}

bool KAudioPlugin::StoreChildSettings(KXmlNode& node, const KStoreContext& context) {
    KXmlNode& root = RootOf(node);
    const std::uint8_t flags = root.GetFlags();
    if ((flags & KXmlNode::kFlagRandomize) != 0) return StoreLock(node, context);
    root.SetFlags(static_cast<std::uint8_t>(flags & ~KXmlNode::kFlagPreset));
    bool complete = false;
    try {
        complete = StoreLock(node, context);
    } catch (...) {
        root.SetFlags(flags);
        throw;
    }
    root.SetFlags(flags);
    return complete;
}

void KAudioPlugin::NoteMissingResource(const KString& name) { GetTopPlugin()->storeState_.NoteMissingResource(name); }

void KAudioPlugin::ReportMissingResources() {
    KString text;
    if (!GetTopPlugin()->storeState_.TakeMissingResourceReport(text)) return;
    KGuardedVoid("KAudioPlugin::ReportMissingResources", [&] { LoadResources(); });
    // Over the editor when there is one; else the platform's message.
    if (!editor_.ShowMissingResources(text))
        platform::ShowMessage("Errors", text.ToUtf8(), platform::MessageKind::Error);
}

void KAudioPlugin::AfterLoad() {
    if (!GetTopPlugin()->Options().initialized) return;
    Setup();
    // A set-up of the editor that the load requested runs now, not later from
    // the GUI queue (bounded: each run takes one request), unless the editor
    // exists (being made, shown or closed) and the load runs on another
    // thread than the GUI's (a host's state load): the set-up touches the
    // editor's controls, which belong to the GUI thread, so the request stays
    // queued for the GUI tick to run. (The top plug-in knows its editor; a
    // module's set-up is the editor's too.)
    if (!GetTopPlugin()->IsEditorOnAnotherThread())
        for (int32_t i = SetupGUIRequest().PendingCount(); i > 0; --i) SetupGUIRequest().ExecutePendingEvent();
    if (KHostLink* link = GetHostLink()) link->SetLatencyCheck(2);
    SendAllAutomation();
    KHostParameterTable& table = HostTable();
    for (int32_t i = 0; i < table.Count(); ++i) {
        KHostParameter* row = table.Row(i);
        if (row != nullptr) row->SetLastValue(row->GetParameter().GetNormalizedValue());
    }
}
