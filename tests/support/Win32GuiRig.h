#pragma once
// The window layer on the real Win32 window system for one test (Windows, or
// Wine with a display; `Open` is false without one and the test skips): the
// system's back-end installed as the process's, a GUI module with the
// neutral style (so points are the windows' client points) painting in
// software, and the host's loop over the system's queue. Everything is put
// back afterwards.
#include "gui/controls/KControl.h"
#include "gui/style/KStyle.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"
#include "platform/window/Win32WindowBackend.h"
#include "support/Win32WindowRig.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class Win32GuiRig {
public:
    Win32GuiRig() = default;
    Win32GuiRig(const Win32GuiRig&) = delete;
    Win32GuiRig& operator=(const Win32GuiRig&) = delete;
    ~Win32GuiRig() {
        module.reset();
        if (backend) platform::SetWindowBackend(previous_);
        backend.reset();
        GpuSettings().Reset();
    }

    bool Open() {
        backend = platform::Win32WindowBackend::Open();
        if (!backend) return false;
        previous_ = platform::SetWindowBackend(backend.get());
        GpuSettings().Reset();
        GpuSettings().enable = 0;
        module = std::make_unique<KWindowsModule>();
        auto owned = std::make_unique<KWin32WindowSystem>(*backend);
        system = owned.get();
        module->SetStyle(&KStyle::Neutral());
        module->InitializeGui(nullptr, nullptr, std::move(owned));
        module->SetStyle(nullptr);
        return true;
    }

    // A top-level window of the module named and captioned so, of that size,
    // shown and drawn; null when the system makes no window for it.
    std::unique_ptr<KControl> ShownWindow(const KString& caption, int32_t width, int32_t height) {
        auto window = std::make_unique<KControl>(module->GetRoot(), caption);
        window->SetSize(width, height);
        window->SetCaption(caption, 0);
        if (!window->EnsureNativeWindow(true, false)) return nullptr;
        system->ShowNativeWindow(window.get());
        Drain();
        return window;
    }

    // The host's loop: the system's queue dispatched until `until` holds (at
    // most `limit`); answers whether it held.
    bool PumpUntil(const std::function<bool()>& until,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        return PumpWin32Messages(*backend, until, limit);
    }
    // Everything queued now, and what that brings within `settle`.
    void Drain(std::chrono::milliseconds settle = std::chrono::milliseconds(50)) {
        PumpUntil([] { return false; }, settle);
    }

    std::unique_ptr<platform::Win32WindowBackend> backend;
    std::unique_ptr<KWindowsModule> module;
    KWin32WindowSystem* system = nullptr;

private:
    platform::WindowBackend* previous_ = nullptr;
};
