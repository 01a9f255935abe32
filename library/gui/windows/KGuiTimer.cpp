#include "gui/windows/KGuiTimer.h"

#include "gui/windows/KWin32WindowSystem.h"
#include "platform/window/WindowBackend.h"

KGuiTimer::~KGuiTimer() { Stop(); }

void KGuiTimer::Start(uint32_t periodMs, std::function<void()> tick) {
    tick_ = std::move(tick);
    period_ = periodMs;
    platform::WindowBackend& backend = platform::GetWindowBackend();
    if (!window_) {
        window_ = CreateTemporaryBackgroundWindow(&KGuiTimer::Procedure);
        backend.SetUserData(window_, this);
    }
    backend.SetTimer(window_, 1, periodMs);
}

void KGuiTimer::Stop() {
    if (!window_) return;
    platform::WindowBackend& backend = platform::GetWindowBackend();
    backend.KillTimer(window_, 1);
    backend.SetUserData(window_, nullptr);
    DestroyTemporaryBackgroundWindow(window_);
    window_ = 0;
}

int64_t KGuiTimer::Procedure(platform::NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    platform::WindowBackend& backend = platform::GetWindowBackend();
    auto* timer = static_cast<KGuiTimer*>(backend.GetUserData(window));
    if (message == platform::native::WM_TIMER && timer && timer->tick_) {
        timer->tick_();
        return 0;
    }
    return backend.DefWindowProc(window, message, wParam, lParam);
}
