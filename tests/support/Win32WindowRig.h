#pragma once
// Real Win32 windows for the tests of the Windows window system and what
// draws on it (on Windows, or Wine with a display; the tests skip without
// one): the system's back-end installed as the process's, shown top-level
// windows that go with the test, the system's loop run for a while, and what
// a window shows. Windows only.
#include "platform/window/Win32WindowBackend.h"
#include "platform/window/WindowPixels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The host's loop over the system's queue: messages dispatched until `until`
// holds or `limit` has passed; answers whether it held.
inline bool PumpWin32Messages(platform::Win32WindowBackend& backend, const std::function<bool()>& until,
                              std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        platform::NativeMessage message;
        while (backend.PeekMessage(message, 0, 0, 0, platform::native::PM_REMOVE)) backend.DispatchMessage(message);
        if (until()) return true;
        backend.WaitForMessages(10);
    }
    return until();
}

class Win32WindowRig : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = platform::Win32WindowBackend::Open();
        if (!backend_) GTEST_SKIP() << "the system makes no windows here (no display)";
        // Helper windows (the GL contexts' background window) come from the
        // process's back-end.
        previous_ = platform::SetWindowBackend(backend_.get());
    }
    // A test's own TearDown lets go of what draws on the windows first.
    void TearDown() override {
        if (!backend_) return;
        for (platform::NativeWindow window : windows_) backend_->DestroyWindow(window);
        platform::SetWindowBackend(previous_);
    }

    // A shown top-level window with a client area of that size (0 when none
    // could be made), once the system has shown it.
    platform::NativeWindow MakeWindow(int32_t width, int32_t height) {
        platform::NativeWindowCreate create;
        create.x = 20;
        create.y = 20;
        create.width = width;
        create.height = height;
        const platform::NativeWindow window = backend_->CreateWindow(create);
        if (window) {
            windows_.push_back(window);
            backend_->ShowWindow(window, kShowNormal);
            Pump();
        }
        return window;
    }

    // The system's loop, as a host runs it, for a while.
    void Pump() {
        PumpWin32Messages(
            *backend_, [] { return false; }, std::chrono::milliseconds(200));
    }

    // What the window shows (0xAARRGGBB, rows top first); empty, with a
    // failure, when it cannot be read at the size.
    std::vector<uint32_t> Shown(platform::NativeWindow window, int32_t width, int32_t height) {
        std::vector<uint32_t> pixels;
        int32_t readWidth = 0, readHeight = 0;
        if (!platform::ReadWindowPixels(*backend_, window, pixels, readWidth, readHeight) || readWidth != width ||
            readHeight != height) {
            ADD_FAILURE() << "the window shows " << readWidth << " x " << readHeight << ", not " << width << " x "
                          << height;
            pixels.clear();
        }
        return pixels;
    }

    std::unique_ptr<platform::Win32WindowBackend> backend_;

private:
    static constexpr int32_t kShowNormal = 1;  // the system's SW_SHOWNORMAL
    platform::WindowBackend* previous_ = nullptr;
    std::vector<platform::NativeWindow> windows_;
};
