// The VST 2 editor object and the adapter's editor-size request.
#include "hosts/vst2/KVst2Editor.h"

#include "core/errors/KGuard.h"
#include "gui/controls/KControl.h"
#include "gui/windows/KMessageLoopCounter.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "hosts/shared/KEditorResizeHold.h"
#include "hosts/shared/editor/KHostEditor.h"
#include "hosts/shared/keys/ProcessVSTKeyDown.h"
#include "platform/window/HostWindowChain.h"
#include "plugin/base/KAudioPlugin.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Compared without regard to letter case: the host's MDI client window.
bool IsMdiClient(const std::string& name) {
    static constexpr char kMdi[] = "mdiclient";
    if (name.size() != sizeof kMdi - 1) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != kMdi[i]) return false;
    }
    return true;
}

}  // namespace

vst2::ERect& KAudioPluginVSTAdapter::KEditor::SharedRect() {
    static vst2::ERect rect{};
    return rect;
}

bool KAudioPluginVSTAdapter::KEditor::GetRect(vst2::ERect** rect) {
    return KGuarded("KAudioPluginVSTAdapter::KEditor::getRect", false, [&] {
        KAudioPlugin* plugin = adapter_.GetPlugin();
        if (rect == nullptr || plugin == nullptr ||
            !khost::CreateEditorIn(adapter_.EditorGui(), *plugin, adapter_.GetKModule()))
            return false;
        KControl* root = khost::EditorRootControl(*plugin);
        if (root == nullptr) return false;
        const KSize size = khost::EditorViewSize(*root, true);
        vst2::ERect& shared = SharedRect();
        shared = vst2::ERect{0, 0, static_cast<int16_t>(std::min(size.height, 32767)),
                             static_cast<int16_t>(std::min(size.width, 32767))};
        *rect = &shared;
        return true;
    });
}

bool KAudioPluginVSTAdapter::KEditor::Open(void* parent) {
    SetSystemWindow(parent);
    return KGuarded("KAudioPluginVSTAdapter::KEditor::open", false, [&] {
        KAudioPlugin* plugin = adapter_.GetPlugin();
        if (plugin == nullptr || !khost::CreateEditorIn(adapter_.EditorGui(), *plugin, adapter_.GetKModule()))
            return false;
        KControl* root = khost::EditorRootControl(*plugin);
        if (root == nullptr) return false;
        // A size request the editor makes while it opens is refused; the
        // hold is given back however this ends.
        const KEditorResizeHold hold(adapter_.EditorResizeGuard());
        plugin->ShowEditorContents(false);
        root->SetHostWindow(reinterpret_cast<uint64_t>(parent));
        plugin->SetEditorOpen(true);
        plugin->ApplyEditorSize(true);
        root->ShowWindow();
        khost::KEditorPump::Pump();
        return true;
    });
}

void KAudioPluginVSTAdapter::KEditor::Close() {
    KGuardedVoid("KAudioPluginVSTAdapter::KEditor::close", [&] {
        KAudioPlugin* plugin = adapter_.GetPlugin();
        if (plugin != nullptr && khost::EditorRootControl(*plugin) != nullptr) plugin->SetEditorOpen(false);
    });
    SetSystemWindow(nullptr);
}

void KAudioPluginVSTAdapter::KEditor::Idle() {
    KGuardedVoid("KAudioPluginVSTAdapter::KEditor::idle", [&] {
        if (KAudioPlugin* plugin = adapter_.GetPlugin()) plugin->ProcessUpdate();
        // The host's idle call is the only loop there is: the window layer's
        // input, GUI tick and paints run from here.
        khost::KEditorPump::Pump();
    });
}

bool KAudioPluginVSTAdapter::KEditor::Key(vst2::VstKeyCode& key, bool down, const char* label) {
    return KGuarded(label, false, [&] {
        KAudioPlugin* plugin = adapter_.GetPlugin();
        KControl* root = plugin != nullptr ? khost::EditorRootControl(*plugin) : nullptr;
        if (root == nullptr) return false;
        khost::KControlKeyTarget target(*root);
        return ProcessVSTKeyDown(key.character, key.virt, target, down);
    });
}

bool KAudioPluginVSTAdapter::KEditor::OnKeyDown(vst2::VstKeyCode& key) {
    return Key(key, true, "KAudioPluginVSTAdapter::KEditor::onKeyDown");
}

bool KAudioPluginVSTAdapter::KEditor::OnKeyUp(vst2::VstKeyCode& key) {
    return Key(key, false, "KAudioPluginVSTAdapter::KEditor::onKeyUp");
}

int32_t KAudioPluginVSTAdapter::ChangeEditorSize(uint32_t widthAndHeight) {
    KAudioPlugin* plugin = GetPlugin();
    KControl* root = plugin != nullptr ? khost::EditorRootControl(*plugin) : nullptr;
    if (root == nullptr || !plugin->IsEditorOpen()) return 0;
    const KEditorResizeHold hold(EditorResizeGuard());
    if (!hold.Held()) return 0;
    const int32_t width = static_cast<int32_t>(widthAndHeight & 0xFFFF);
    const int32_t height = static_cast<int32_t>(widthAndHeight >> 16);
    if (SizeWindow(width, height)) return 1;

    // The host did not resize: its windows around the editor are, up to the
    // first one whose frame is more than a small border away.
    KWindows* windows = KWindows::Get();
    KWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    std::optional<KMessageLoopCounter> loop;
    if (auto* win32 = dynamic_cast<KWin32WindowSystem*>(system)) loop.emplace(*win32);
    const platform::NativeWindow editor = system != nullptr ? system->GetNativeHandle(root) : 0;
    if (editor == 0) return 0;
    platform::HostWindowChain& chain = platform::GetHostWindowChain();
    const int32_t border = 2 * chain.DialogFrameSize();
    int32_t dx = 0, dy = 0;
    platform::NativeWindow p = chain.GetParent(editor);
    auto resize = [&](platform::NativeWindow window) { chain.Resize(window, width + 1 + dx, height + 1 + dy); };
    while (true) {
        if (dx == border || p == 0) {
            if (p != 0) resize(p);
            break;
        }
        const platform::NativeWindow g = chain.GetParent(p);
        if (g == 0 || IsMdiClient(chain.GetClassName(g))) {
            resize(p);
            break;
        }
        platform::NativeRect rp, rg;
        chain.GetScreenRect(p, rp);
        chain.GetScreenRect(g, rg);
        resize(p);
        const int32_t ndx = dx + (rg.right - rg.left) - (rp.right - rp.left);
        const int32_t ndy = dy + (rg.bottom - rg.top) - (rp.bottom - rp.top);
        if (ndx > 80 || ndy > 80) break;
        dx = std::max(ndx, 0);
        dy = std::max(ndy, 0);
        p = g;
    }
    return 1;
}
