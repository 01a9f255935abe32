#include "gui/controls/editor/KPluginEditorControl.h"

#include "gui/controls/KStyleInterface.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/editor/KWindowFit.h"
#include "gui/drawing/labels/KIconLabels.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "platform/window/HostWindowChain.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/host/KAudioPluginInterface.h"
#include "plugin/state/KEditorSize.h"

#include <algorithm>
#include <cmath>

namespace {

// The host that keeps every key to itself, matched over the shorter of the
// two names.
constexpr const char* kKeyboardKeepingHost = "Reason";
// The caption-button and help flags of an embedded editor: help only.
constexpr uint8_t kHasHelp = 0x08;

KAudioPluginInterface* HostInterfaceOf(KAudioPlugin& plugin) {
    return dynamic_cast<KAudioPluginInterface*>(plugin.GetHostLink());
}

}  // namespace

bool HostAllowsPluginKeyboardInput(const KString& hostName) {
    const KString host = KString::FromLatin1(kKeyboardKeepingHost);
    const int32_t n = std::min(hostName.Length(), host.Length());
    return hostName.CompareNoCase(0, host, 0, n) != 0;
}

KPluginEditorControl::KPluginEditorControl(KControl* parent, const KString& name, KAudioPlugin& plugin)
    : KControl(parent, name), plugin_(plugin) {
    SetEnabled(true);
    SetPluginEditorRoot(true);
    if (HostInterfaceOf(plugin) != nullptr) {
        KAudioPluginInterface* top = HostInterfaceOf(*plugin.GetTopPlugin());
        const KString hostName = top != nullptr ? top->GetHostName() : KString();
        if (!HostAllowsPluginKeyboardInput(hostName)) GpuSettings().enablePluginKeyboardInput = false;
    }
    if (KWindows* windows = KWindows::Get()) windows->TickEvent.AddHandler(this, &KPluginEditorControl::OnGuiTick);
}

// The tick handler goes with the receiver (KEventReceiver removes every
// handler of this control under the event lock).
KPluginEditorControl::~KPluginEditorControl() = default;

std::unique_ptr<KPluginEditorRoot> KPluginEditorControl::Create(KAudioPlugin& plugin, KControl* parent,
                                                                const KString& name) {
    return std::make_unique<KPluginEditorControl>(parent, name, plugin);
}

void InstallPluginEditorControlFactory() { KPluginEditorHooks::SetDefaultRootFactory(&KPluginEditorControl::Create); }

void KPluginEditorControl::OnGuiTick(const KEventPayload&) { plugin_.UpdateEditorIfShown(); }

bool KPluginEditorControl::CreateEditorWindow(bool standAlone) {
    if (HasNativeWindow()) return true;
    if (!EnsureNativeWindow(standAlone, !standAlone)) return false;
    const KSize size = GetEffectiveSize();
    OnNativeResize(size.width, size.height);
    return true;
}

void KPluginEditorControl::PrepareEmbeddedEditor(bool fitToScreen) {
    SetStateBit(1, 4, false);   // Esc does not close it
    SetStateBit(10, 6, false);  // no saved window state
    SetStateBit(0, 5, true);    // the host places it
    SetCaptionFlags(kHasHelp);  // no caption buttons: the host's frame has them
    SetFocus();
    // The look shrinks (never the editor's own layout) until the editor and
    // a margin for the host's frame fit the screen.
    if (fitToScreen) EnsureWindowFitsTheScreen(GetModule(), *this, true, KSize{0, 50});
    LinkTabRing();
    RefreshLayout();
}

void KPluginEditorControl::CloseEditorWindow() {
    OnCloseWindow();
    SetHostWindow(0);
    DestroyWindow();
}

void KPluginEditorControl::RefreshEditorLayout(bool remeasure) {
    if (remeasure) UpdateMinimalSize();
    RefreshLayout();
}

bool KPluginEditorControl::SetEditorVisibleFlag(bool visible) {
    const bool was = IsVisible();
    SetStateBit(0, 3, visible);
    return was;
}

void KPluginEditorControl::ApplyStoredEditorSize(int32_t width, int32_t height, bool keepMinimum) {
    KEditorSizeRequest request;
    request.width = width;
    request.height = height;
    KStyleInterface* style = GetWindowStyle();
    request.zoom = style != nullptr ? style->GetScale() : 1.0;
    request.keepMinimum = keepMinimum;
    request.minWidth = GetMinimalWidth();
    request.minHeight = GetMinimalHeight();
    const KSize screen = GetScreenSize();
    request.workWidth = screen.width;
    request.workHeight = screen.height;
    KEditorSize size;
    if (!ComputeEditorSize(request, size)) return;
    const KSize fitted = FitSizeToScreen(KSize{size.width, size.height});
    SetSize(fitted.width, fitted.height);
    if (HasNativeWindow()) UpdateNativeWindowRect();
}

KSize KPluginEditorControl::GetRoomOnScreen() {
    // In the window's pixels, as the sizes it is compared with.
    KWindowSystem* system = WindowSystem();
    if (system == nullptr) return KSize{};
    KControl* window = GetWindow() != nullptr ? GetWindow() : this;
    const KRect area = system->GetWorkAreaOfWindow(window);
    const KSize screen{static_cast<int32_t>(area.Width()), static_cast<int32_t>(area.Height())};
    if (screen.width <= 0 || screen.height <= 0) return KSize{};
    KSize margin{0, kHostFrameMargin};
    // Embedded, the host's windows around the editor (its toolbar, the
    // window manager's title bar and borders) are measured where they are
    // larger than the usual margin: the whole host window must fit the work
    // area, not only the editor.
    const platform::NativeWindow own = IsEmbedded() ? system->GetNativeHandle(this) : 0;
    if (own != 0) {
        platform::HostWindowChain& chain = platform::GetHostWindowChain();
        platform::NativeRect mine{}, outer{};
        platform::NativeWindow top = own;
        for (platform::NativeWindow up = chain.GetParent(own); up != 0; up = chain.GetParent(up)) top = up;
        if (top != own && chain.GetScreenRect(own, mine) && chain.GetScreenRect(top, outer)) {
            const int32_t extraWidth = (outer.right - outer.left) - (mine.right - mine.left);
            const int32_t extraHeight = (outer.bottom - outer.top) - (mine.bottom - mine.top);
            // A host window far larger than the editor is not a frame around it.
            if (extraWidth >= 0 && extraHeight >= 0 && extraWidth < screen.width / 2 &&
                extraHeight < screen.height / 2) {
                margin.width = std::max(margin.width, extraWidth);
                margin.height = std::max(margin.height, extraHeight);
            }
        }
    }
    return KSize{std::max(1, screen.width - margin.width), std::max(1, screen.height - margin.height)};
}

KSize KPluginEditorControl::FitSizeToScreen(KSize size) {
    const KSize room = GetRoomOnScreen();
    if (room.width <= 0 || room.height <= 0) return size;
    return KSize{std::min(size.width, room.width), std::min(size.height, room.height)};
}

void KPluginEditorControl::ShowMissingResources(const KString& message) {
    ShowInformationWindow(this, KTextLabel(message, 0), KString("Errors"), true, MakeTextIconLabel("Find", 121, 1),
                          KTextLabel(KString()));
}

void KPluginEditorControl::OnLayoutChanged(KSize, KSize after) {
    if (after.width == reportedWidth_ && after.height == reportedHeight_) return;
    if (KAudioPluginInterface* host = HostInterfaceOf(plugin_))
        host->ChangeEditorSize(static_cast<uint32_t>(after.width & 0xFFFF) |
                               (static_cast<uint32_t>(after.height & 0xFFFF) << 16));
    reportedWidth_ = after.width;
    reportedHeight_ = after.height;
}
