#include "core/errors/KGuard.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/base/KParameterMenu.h"
#include "plugin/base/editor/KPluginEditorRoot.h"
#include "plugin/parameters/base/KParameter.h"

#include <atomic>

const char* const kParameterHelpTagSets =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";

namespace {

std::atomic<KParameterMenuPresenter*> gParameterMenuPresenter{nullptr};

constexpr int32_t kParameterDefaultIcon = 116;
constexpr int32_t kParameterHelpIcon = 30;

// The parameter's default applied; the change notified when it moved.
void ApplyParameterDefault(KParameterBase& parameter) {
    if (parameter.SetNormalizedValue(parameter.GetDefaultNormalized()))
        parameter.NotifyChanged(parameter.GetNormalizedValue());
}

// The row's parameter and every parameter of its ring of linked parameters
// back to their own defaults, each refreshed (reported to the host and undo).
void ResetHostRowToDefault(KAudioPluginBase& plugin, int32_t row) {
    KHostParameter* entry = plugin.GetHostRow(row);
    if (entry == nullptr) return;
    if (KHostParameter* recorded = plugin.GetHostRow(entry->GetRow())) ApplyParameterDefault(recorded->GetParameter());
    KParameter& start = entry->GetParameter();
    start.Update(true, false, true);
    for (KParameterBase* next = start.GetNextLinked(); next != nullptr && next != &start;
         next = next->GetNextLinked()) {
        auto* linked = dynamic_cast<KParameter*>(next);
        if (linked == nullptr) continue;
        if (plugin.GetHostIndexOfParameter(linked) >= 0) ApplyParameterDefault(*linked);
        linked->Update(true, false, true);
    }
}

void RunParameterMenuCommand(KAudioPluginBase& plugin, int32_t row, int32_t command, void* parent) {
    if (command == kParameterMenuDefaultValue) {
        ResetHostRowToDefault(plugin, row);
    } else if (command == kParameterMenuHelp) {
        KParameterMenuPresenter* presenter = GetParameterMenuPresenter();
        const KHostParameter* entry = plugin.GetHostRow(row);
        if (presenter == nullptr || entry == nullptr) return;
        // A parameter without help of its own still tells which one it is.
        const KParameter& parameter = entry->GetParameter();
        const KString help = !parameter.GetHelp().IsEmpty()
                                 ? parameter.GetHelp()
                                 : KString("<name>") + plugin.GetHostParameterName(row, true) + KString("</name>");
        presenter->ShowHelp(parent, KString::FromLatin1(kParameterHelpTagSets) + help);
    }
}

KParameterMenuItem HelpMenuItem() {
    return KParameterMenuItem{KString("Help"), KString("Displays information about the parameter."), kParameterHelpIcon,
                              kParameterMenuHelp};
}

bool HasHelpItem(const std::vector<KParameterMenuItem>& items) {
    for (const KParameterMenuItem& item : items)
        if (item.command == kParameterMenuHelp) return true;
    return false;
}

}  // namespace

KParameterMenuPresenter* SetParameterMenuPresenter(KParameterMenuPresenter* presenter) {
    return gParameterMenuPresenter.exchange(presenter, std::memory_order_acq_rel);
}

KParameterMenuPresenter* GetParameterMenuPresenter() { return gParameterMenuPresenter.load(std::memory_order_acquire); }

void KAudioPluginBase::GetParameterMenuItems(int32_t row, std::vector<KParameterMenuItem>& items) {
    items.push_back(KParameterMenuItem{KString("Default value"), KString("Resets the parameter to its default value."),
                                       kParameterDefaultIcon, kParameterMenuDefaultValue});
    // A row outside the table has no help of its own to show.
    const KHostParameter* entry = hostTable_.Row(row);
    if (entry != nullptr && !entry->GetParameter().GetHelp().IsEmpty()) items.push_back(HelpMenuItem());
}

bool KAudioPluginBase::ShowParameterMenu(int32_t row, void* parent) {
    KParameterMenuPresenter* presenter = GetParameterMenuPresenter();
    if (presenter == nullptr) return false;
    KGuardedVoid("KAudioPlugin::ShowParameterMenu", [&] {
        std::vector<KParameterMenuItem> items;
        GetParameterMenuItems(row, items);
        // Over a control the user can always ask about what is under the
        // pointer: the control's own help, as F1 shows it.
        const bool controlHelp = parent != nullptr && presenter->HasControlHelp(parent);
        if (controlHelp && !HasHelpItem(items)) items.push_back(HelpMenuItem());
        // Inside a host the choice may come later, from the menu's close
        // event (the presenter runs it only while parent's window lives).
        presenter->ShowMenu(parent, items, [this, row, parent, controlHelp](int32_t command) {
            if (command < 0) return;
            KGuardedVoid("KAudioPlugin::ShowParameterMenu", [&] {
                KParameterMenuPresenter* shown = GetParameterMenuPresenter();
                if (command == kParameterMenuHelp && controlHelp && shown != nullptr && shown->ShowControlHelp(parent))
                    return;
                RunParameterMenuCommand(*this, row, command, parent != nullptr ? parent : GetParameterHelpParent());
            });
        });
    });
    return true;
}

void KAudioPluginBase::ExecuteParameterMenuItem(int32_t row, int32_t command) {
    KGuardedVoid("KAudioPlugin::ExecuteParameterMenuItem",
                 [&] { RunParameterMenuCommand(*this, row, command, GetParameterHelpParent()); });
}

void* KAudioPlugin::GetParameterHelpParent() {
    KPluginEditorRoot* root = GetEditorRoot();
    return root != nullptr ? static_cast<void*>(&root->RootControl()) : nullptr;
}
