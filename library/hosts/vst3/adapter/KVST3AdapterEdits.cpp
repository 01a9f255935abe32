// The adapter's reports to the host: edit gestures, bypass automation, the
// host's context menu for a parameter, and the channel context it tells us.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "hosts/shared/KEchoGuard.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "hosts/vst3/adapter/KPluginContextMenuTarget.h"
#include "hosts/vst3/sdk/KVst3Text.h"
#include "plugin/base/KAudioPlugin.h"

using namespace vst3;

tresult KAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler) {
    componentHandler_ = Vst3Ptr<IComponentHandler>::Share(handler);
    return kResultOk;
}

void KAudioPluginVST3Adapter::BeginEdit(int32_t index) {
    if (componentHandler_) componentHandler_->beginEdit(static_cast<ParamID>(index));
}

void KAudioPluginVST3Adapter::PerformEdit(int32_t index, double normalized) {
    // What the host was last told is what it reads back while the lock is busy.
    if (reader_) reader_->NoteReported(index, normalized);
    if (componentHandler_) componentHandler_->performEdit(static_cast<ParamID>(index), normalized);
}

void KAudioPluginVST3Adapter::EndEdit(int32_t index) {
    if (componentHandler_) componentHandler_->endEdit(static_cast<ParamID>(index));
}

void KAudioPluginVST3Adapter::SendBypassAutomation() {
    if (!componentHandler_) return;
    KGuardedVoid("KAudioPluginVST3Adapter::SendBypassAutomation", [&] {
        KEchoGuard echo(GetPlugin()->AutomationSuppression());
        componentHandler_->performEdit(kBypassId, GetPlugin()->GetBypass() ? 1.0 : 0.0);
    });
}

void KAudioPluginVST3Adapter::TouchAutomation(int32_t index, int32_t kind) {
    if (kind == kRightPress || kind == kMiddlePress) {
        OpenParameterContextMenu(index, kind, 0, 0, 0);
        return;
    }
    KAudioPluginInterface::TouchAutomation(index, kind);
}

bool KAudioPluginVST3Adapter::OpenParameterContextMenu(int32_t index, int32_t code, uint8_t modifiers, int32_t x,
                                                       int32_t y) {
    return KGuarded("KAudioPluginVST3Adapter::TouchAutomation", false, [&] {
        KAudioPlugin& plugin = *GetPlugin();
        int32_t count = 0;
        {
            KLockGuard hold(plugin.ParameterLock());
            count = plugin.GetHostParameterCount();
        }
        if (index < 0 || index >= count || !componentHandler_ || editorView_ == nullptr) return false;
        // Its own menu already covers the plug-in's parameters there.
        if (GetHostName().FindNoCase(KString("Bitwig")) >= 0) return false;
        constexpr uint8_t kCtrlAltShift = 0x10 | 0x20 | 0x40;
        if (!(code == kMiddlePress || (code == kRightPress && (modifiers & kCtrlAltShift) == 0))) return false;
        Vst3Ptr<IComponentHandler3> handler3 = QueryInterface<IComponentHandler3>(componentHandler_.Get());
        if (!handler3) return false;
        const ParamID id = static_cast<ParamID>(index);
        Vst3Ptr<IContextMenu> menu = Vst3Ptr<IContextMenu>::Adopt(handler3->createContextMenu(editorView_, &id));
        if (!menu) return false;
        Vst3Ptr<IContextMenuTarget> target =
            Vst3Ptr<IContextMenuTarget>::Adopt(new KPluginContextMenuTarget(*this, index));
        for (const KParameterMenuItem& entry : GetParameterMenuItems(index)) {
            IContextMenuItem item{};
            if (entry.command < 0) {
                item.flags = kIsSeparator;
            } else {
                vst3text::CopyTo(item.name, entry.caption);
                item.tag = entry.command;
            }
            menu->addItem(item, target.Get());
        }
        // The menu keeps its own references to the target.
        target.Reset();
        menu->popup(x, y);
        return true;
    });
}

std::vector<KParameterMenuItem> KAudioPluginVST3Adapter::GetParameterMenuItems(int32_t index) {
    std::vector<KParameterMenuItem> items;
    GetPlugin()->GetParameterMenuItems(index, items);
    return items;
}

void KAudioPluginVST3Adapter::ExecuteParameterMenuItem(int32_t index, int32_t command) {
    GetPlugin()->ExecuteParameterMenuItem(index, command);
}

tresult KAudioPluginVST3Adapter::setChannelContextInfos(IAttributeList* list) {
    if (list == nullptr) return kResultFalse;
    return KGuarded("KAudioPluginVST3Adapter::setChannelContextInfos", kResultFalse, [&] {
        bool changed = false;
        String128 name{};
        if (list->getString(kChannelNameKey, name, sizeof name) == kResultOk) {
            const KString text = vst3text::FromBuffer(name, 128);
            if (text.Length() != trackName_.Length() || text.CompareNoCase(0, trackName_) != 0) {
                trackName_ = text;
                changed = true;
            }
        }
        int64_t colour = 0;
        if (list->getInt(kChannelColorKey, colour) == kResultOk && static_cast<uint32_t>(colour) != trackColour_) {
            trackColour_ = static_cast<uint32_t>(colour);
            changed = true;
        }
        if (changed) ++channelContextChanges_;
        return kResultOk;
    });
}

tresult KPluginContextMenuTarget::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (IContextMenuTarget::iid.Equals(iid) || FUnknown::iid.Equals(iid)) {
        *obj = static_cast<IContextMenuTarget*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32_t KPluginContextMenuTarget::release() {
    const uint32_t left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult KPluginContextMenuTarget::executeMenuItem(int32_t tag) {
    KGuardedVoid("KPluginContextMenuTarget::executeMenuItem", [&] { adapter_.ExecuteParameterMenuItem(index_, tag); });
    return kResultOk;
}
