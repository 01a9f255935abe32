// The editor view and the adapter's side of it: createView, the size
// requests of the editor (ChangeEditorSize) and the view's life.
#include "hosts/vst3/adapter/KVst3Editor.h"

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "gui/controls/KControl.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "hosts/shared/KEditorResizeHold.h"
#include "hosts/shared/editor/KHostEditor.h"
#include "hosts/shared/keys/ProcessVSTKeyDown.h"
#include "platform/window/EditorEmbedding.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

// ---- the adapter's side

IPlugView* KAudioPluginVST3Adapter::createView(FIDString name) {
    return KGuarded("KAudioPluginVST3Adapter::createView", static_cast<IPlugView*>(nullptr), [&]() -> IPlugView* {
        if (name == nullptr || std::strcmp(name, kEditorViewType) != 0) return nullptr;
        // A system whose windows cannot hold an editor offers the host none.
        if (!platform::CanEmbedEditors()) return nullptr;
        // A view the host still holds stays its; it only stops being ours.
        if (editor_ != nullptr) editor_->DetachAdapter();
        editor_ = new KEditor(*this);
        editorView_ = editor_;
        return editor_;
    });
}

void KAudioPluginVST3Adapter::ForgetEditor(KEditor* editor) {
    if (editor_ != editor) return;
    editor_ = nullptr;
    editorView_ = nullptr;
}

int32_t KAudioPluginVST3Adapter::ChangeEditorSize(uint32_t widthAndHeight) {
    if (resizeInProgress_) return 1;
    KAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr || khost::EditorRootControl(*plugin) == nullptr) return 0;
    const KEditorResizeHold hold(EditorResizeGuard());
    if (!hold.Held() || plugFrame_ == nullptr) return 0;
    resizeInProgress_ = true;
    if (hostResizeEnabled_) {
        const int32_t width = static_cast<int32_t>(widthAndHeight & 0xFFFF);
        const int32_t height = static_cast<int32_t>(widthAndHeight >> 16);
        // Asked in two halves. Now as a view of a fixed size: a host takes
        // that request as the size its window needs, so a smaller size takes
        // too (a host may keep the window of a resizable view at least as
        // large as the view needed before, whatever the view asks). Then,
        // from the run loop once the host has taken that in, as the
        // resizable view it is, for which a host resizes the window it has
        // (sent once the host has taken the first half in: its toolkit may
        // size its window after the request returns, to the size it then
        // has). The host's answers do not matter: it tells the view by onSize.
        ViewRect rect{0, 0, width, height};
        askingAsFixedSize_ = true;
        plugFrame_->resizeView(editorView_, &rect);
        askingAsFixedSize_ = false;
        pendingWidth_ = width;
        pendingHeight_ = height;
        pendingTicks_ = kPendingSizeTicks;
    }
    resizeInProgress_ = false;
    return 1;
}

void KAudioPluginVST3Adapter::NoteHostSize(int32_t width, int32_t height) {
    if (pendingWidth_ <= 0) return;
    if (width == pendingWidth_ && height == pendingHeight_)
        pendingWidth_ = pendingHeight_ = 0;  // the host has the size: nothing more to ask
    else
        pendingTicks_ = 0;  // the host answered with its own size: ask again now
}

void KAudioPluginVST3Adapter::SendPendingEditorSize() {
    if (pendingWidth_ <= 0 || pendingHeight_ <= 0) return;
    if (pendingTicks_-- > 0) return;
    ViewRect rect{0, 0, pendingWidth_, pendingHeight_};
    pendingWidth_ = pendingHeight_ = 0;
    KAudioPlugin* plugin = GetPlugin();
    if (plugFrame_ == nullptr || editorView_ == nullptr || plugin == nullptr ||
        khost::EditorRootControl(*plugin) == nullptr)
        return;
    const KEditorResizeHold hold(EditorResizeGuard());
    if (!hold.Held()) return;
    resizeInProgress_ = true;
    plugFrame_->resizeView(editorView_, &rect);
    resizeInProgress_ = false;
}

// ---- the view

KAudioPluginVST3Adapter::KEditor::~KEditor() {
    StopPumping();
    if (adapter_ != nullptr) adapter_->ForgetEditor(this);
}

void KAudioPluginVST3Adapter::KEditor::DetachAdapter() {
    StopPumping();
    adapter_ = nullptr;
}

KAudioPlugin* KAudioPluginVST3Adapter::KEditor::Plugin() const {
    return adapter_ != nullptr ? adapter_->GetPlugin() : nullptr;
}

tresult KAudioPluginVST3Adapter::KEditor::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (IPlugView::iid.Equals(iid) || FUnknown::iid.Equals(iid)) {
        *obj = static_cast<IPlugView*>(this);
    } else if (IParameterFinder::iid.Equals(iid)) {
        *obj = static_cast<IParameterFinder*>(this);
    } else if (IPlugViewContentScaleSupport::iid.Equals(iid)) {
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    } else if (IEventHandler::iid.Equals(iid)) {
        *obj = static_cast<IEventHandler*>(this);
    } else if (ITimerHandler::iid.Equals(iid)) {
        *obj = static_cast<ITimerHandler*>(this);
    } else {
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32_t KAudioPluginVST3Adapter::KEditor::release() {
    const uint32_t left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult KAudioPluginVST3Adapter::KEditor::isPlatformTypeSupported(FIDString type) {
    // One kind of parent per system: the X11 window id, or the HWND.
    return type != nullptr && std::strcmp(type, platform::EditorParentType()) == 0 ? kResultTrue : kResultFalse;
}

tresult KAudioPluginVST3Adapter::KEditor::attached(void* parent, FIDString) {
    return KGuarded("KAudioPluginVST3Adapter::KEditor::attached", kResultFalse, [&]() -> tresult {
        KAudioPlugin* plugin = Plugin();
        if (plugin == nullptr || !khost::CreateEditorIn(adapter_->EditorGui(), *plugin, adapter_->GetKModule()))
            return kResultFalse;
        KControl* root = khost::EditorRootControl(*plugin);
        if (root == nullptr) return kResultFalse;
        {
            // Size requests the editor makes while it is embedded are refused.
            const KEditorResizeHold hold(adapter_->EditorResizeGuard());
            plugin->ShowEditorContents(false);
            root->SetHostWindow(reinterpret_cast<uint64_t>(parent));
            plugin->SetEditorOpen(true);
            plugin->ApplyEditorSize(true);
            root->ShowWindow();
        }
        StartPumping();
        khost::KEditorPump::Pump();
        return kResultOk;
    });
}

tresult KAudioPluginVST3Adapter::KEditor::removed() {
    KGuardedVoid("KAudioPluginVST3Adapter::KEditor::removed", [&] {
        StopPumping();
        KAudioPlugin* plugin = Plugin();
        if (plugin != nullptr && khost::EditorRootControl(*plugin) != nullptr) plugin->SetEditorOpen(false);
    });
    return kResultFalse;
}

tresult KAudioPluginVST3Adapter::KEditor::KeyCall(char16 key, int16_t keyCode, bool down, const char* label) {
    return KGuarded(label, kResultFalse, [&]() -> tresult {
        KAudioPlugin* plugin = Plugin();
        KControl* root = plugin != nullptr ? khost::EditorRootControl(*plugin) : nullptr;
        if (root == nullptr) return kResultFalse;
        khost::KControlKeyTarget target(*root);
        return ProcessVSTKeyDown(key, keyCode, target, down) ? kResultTrue : kResultFalse;
    });
}

tresult KAudioPluginVST3Adapter::KEditor::onKeyDown(char16 key, int16_t keyCode, int16_t) {
    return KeyCall(key, keyCode, true, "KAudioPluginVST3Adapter::KEditor::onKeyDown");
}

tresult KAudioPluginVST3Adapter::KEditor::onKeyUp(char16 key, int16_t keyCode, int16_t) {
    return KeyCall(key, keyCode, false, "KAudioPluginVST3Adapter::KEditor::onKeyUp");
}

tresult KAudioPluginVST3Adapter::KEditor::getSize(ViewRect* size) {
    return KGuarded("KAudioPluginVST3Adapter::KEditor::getSize", kResultOk, [&]() -> tresult {
        KAudioPlugin* plugin = Plugin();
        if (size == nullptr || plugin == nullptr ||
            !khost::CreateEditorIn(adapter_->EditorGui(), *plugin, adapter_->GetKModule()))
            return kResultOk;
        KControl* root = khost::EditorRootControl(*plugin);
        if (root == nullptr) return kResultOk;
        const KSize view = khost::EditorViewSize(*root, true);
        *size = ViewRect{0, 0, view.width, view.height};
        return kResultOk;
    });
}

tresult KAudioPluginVST3Adapter::KEditor::onSize(ViewRect* newSize) {
    KGuardedVoid("KAudioPluginVST3Adapter::KEditor::onSize", [&] {
        KAudioPlugin* plugin = Plugin();
        KControl* root = plugin != nullptr ? khost::EditorRootControl(*plugin) : nullptr;
        if (newSize == nullptr || root == nullptr || !plugin->IsEditorOpen()) return;
        adapter_->NoteHostSize(newSize->right - newSize->left, newSize->bottom - newSize->top);
        // The editor's report of its new size must not go back to the host.
        adapter_->SetHostResizeEnabled(false);
        root->SetSize(newSize->right - newSize->left, newSize->bottom - newSize->top);
        adapter_->SetHostResizeEnabled(true);
        root->Invalidate();
    });
    return kResultFalse;
}

tresult KAudioPluginVST3Adapter::KEditor::setFrame(IPlugFrame* frame) {
    if (adapter_ != nullptr) adapter_->SetPlugFrame(frame);
    // A frame taken away takes its run loop with it.
    if (frame == nullptr) StopPumping();
    return kResultFalse;
}

tresult KAudioPluginVST3Adapter::KEditor::canResize() {
    return adapter_ != nullptr && adapter_->IsAskingAsFixedSize() ? kResultFalse : kResultTrue;
}

tresult KAudioPluginVST3Adapter::KEditor::checkSizeConstraint(ViewRect* rect) {
    return KGuarded("KAudioPluginVST3Adapter::KEditor::checkSizeConstraint", kResultFalse, [&]() -> tresult {
        KAudioPlugin* plugin = Plugin();
        KControl* root = plugin != nullptr ? khost::EditorRootControl(*plugin) : nullptr;
        if (rect == nullptr || root == nullptr) return kResultFalse;
        const int32_t width = std::max(rect->right - rect->left, root->GetMinimalWidth());
        const int32_t height = std::max(rect->bottom - rect->top, root->GetMinimalHeight());
        const KSize accepted = khost::ConstrainHostSize(*root, KSize{width, height});
        rect->right = rect->left + accepted.width;
        rect->bottom = rect->top + accepted.height;
        return kResultOk;
    });
}

tresult KAudioPluginVST3Adapter::KEditor::findParameter(int32_t xPos, int32_t yPos, ParamID& resultTag) {
    return KGuarded("KAudioPluginVST3Adapter::KEditor::findParameter", kResultFalse, [&]() -> tresult {
        KAudioPlugin* plugin = Plugin();
        KControl* root = plugin != nullptr ? khost::EditorRootControl(*plugin) : nullptr;
        if (root == nullptr) return kResultFalse;
        const int32_t index = khost::FindHostParameterAt(*plugin, *root, KPoint{xPos, yPos});
        if (index < 0) return kResultFalse;
        int32_t count = 0;
        {
            KLockGuard hold(plugin->ParameterLock());
            count = plugin->GetHostParameterCount();
        }
        if (index >= count) return kResultFalse;
        resultTag = static_cast<ParamID>(index);
        return kResultOk;
    });
}

tresult KAudioPluginVST3Adapter::KEditor::setContentScaleFactor(float) {
    return KGuarded("KAudioPluginVST3Adapter::KEditor::setContentScaleFactor", kResultFalse, [&]() -> tresult {
        KAudioPlugin* plugin = Plugin();
        KControl* root = plugin != nullptr ? khost::EditorRootControl(*plugin) : nullptr;
        IPlugFrame* frame = adapter_ != nullptr ? adapter_->GetPlugFrame() : nullptr;
        if (root == nullptr || frame == nullptr) return kResultFalse;
        if (KWindows* windows = KWindows::Get(); windows != nullptr && windows->GetWindowSystem() != nullptr)
            windows->GetWindowSystem()->UpdateWindowScale(root);
        const KSize view = khost::EditorViewSize(*root, false);
        ViewRect rect{0, 0, view.width, view.height};
        adapter_->SetResizeInProgress(true);
        frame->resizeView(this, &rect);
        adapter_->SetResizeInProgress(false);
        return kResultOk;
    });
}

void KAudioPluginVST3Adapter::KEditor::onFDIsSet(FileDescriptor) {
    KGuardedVoid("KAudioPluginVST3Adapter::KEditor::onFDIsSet", [&] { khost::KEditorPump::Pump(); });
}

void KAudioPluginVST3Adapter::KEditor::onTimer() {
    KGuardedVoid("KAudioPluginVST3Adapter::KEditor::onTimer", [&] {
        khost::KEditorPump::Pump();
        if (adapter_ == nullptr) return;
        adapter_->SendPendingEditorSize();
        adapter_->DeliverLatencyNotice();
    });
}

void KAudioPluginVST3Adapter::KEditor::StartPumping() {
    if (runLoop_ || adapter_ == nullptr || adapter_->GetPlugFrame() == nullptr) return;
    runLoop_ = QueryInterface<IRunLoop>(adapter_->GetPlugFrame());
    if (!runLoop_) return;
    const int fd = khost::KEditorPump::FileDescriptor();
    if (fd >= 0) runLoop_->registerEventHandler(this, fd);
    runLoop_->registerTimer(this, khost::KEditorPump::kTimerPeriodMs);
}

void KAudioPluginVST3Adapter::KEditor::StopPumping() {
    if (!runLoop_) return;
    runLoop_->unregisterEventHandler(this);
    runLoop_->unregisterTimer(this);
    runLoop_.Reset();
}
