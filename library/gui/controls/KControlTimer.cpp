#include "gui/controls/KControlTimer.h"

#include "gui/windows/KWin32WindowSystem.h"
#include "platform/window/WindowBackend.h"

#include <algorithm>
#include <vector>

// The hidden window every control timer shares, and the live timers: a tick
// reaches a timer only while it is listed here.
struct KControlTimerWindow {
    static KControlTimerWindow& Get() {
        static KControlTimerWindow shared;
        return shared;
    }
    void Join(KControlTimer* timer) {
        if (timers.empty()) window = CreateTemporaryBackgroundWindow(&KControlTimerWindow::Procedure);
        timers.push_back(timer);
    }
    void Leave(KControlTimer* timer) {
        std::erase(timers, timer);
        if (!timers.empty() || !window) return;
        DestroyTemporaryBackgroundWindow(window);
        window = 0;
    }
    static uint64_t IdOf(const KControlTimer* timer) { return reinterpret_cast<uintptr_t>(timer); }
    static int64_t Procedure(platform::NativeWindow target, uint32_t message, uint64_t wParam, int64_t lParam) {
        if (message == platform::native::WM_TIMER) {
            for (KControlTimer* timer : Get().timers)
                if (IdOf(timer) == wParam) {
                    timer->Tick();
                    return 0;
                }
            return 0;
        }
        return platform::GetWindowBackend().DefWindowProc(target, message, wParam, lParam);
    }

    platform::NativeWindow window = 0;
    std::vector<KControlTimer*> timers;
};

KControlTimer::KControlTimer(KControl* control) : control_(control) { KControlTimerWindow::Get().Join(this); }

KControlTimer::~KControlTimer() {
    Stop();
    KControlTimerWindow::Get().Leave(this);
}

void KControlTimer::Start(uint32_t periodMs) {
    KControlTimerWindow& shared = KControlTimerWindow::Get();
    if (!shared.window) return;
    period_ = std::max<uint32_t>(periodMs, 1);
    active_ = platform::GetWindowBackend().SetTimer(shared.window, KControlTimerWindow::IdOf(this), period_);
}

void KControlTimer::Stop() {
    if (!active_) return;
    active_ = false;
    KControlTimerWindow& shared = KControlTimerWindow::Get();
    if (shared.window) platform::GetWindowBackend().KillTimer(shared.window, KControlTimerWindow::IdOf(this));
}

void KControlTimer::Tick() {
    KControlTimerArgs args{nullptr, this, control_};
    TickEvent.ExecuteImmediately(&args);
}
