#pragma once
// A framework window on a native back-end, for painting tests and
// benchmarks: the GUI singleton with a window system on the back-end, one
// top-level window (itself a fill) laid out and shown at its size, fill
// controls placed in it, and the window's picture read back.
#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "platform/window/WindowPixels.h"

#include <memory>
#include <vector>

namespace testsupport {

// A control that fills itself with one colour and counts its paints.
class FillControl : public KControl {
public:
    FillControl(KControl* parent, KColor fill, const KRect& rect) : KControl(parent, KString("Fill")), colour(fill) {
        SetPosition(KPoint{rect.left, rect.top});
        SetSize(static_cast<int32_t>(rect.Width()), static_cast<int32_t>(rect.Height()));
        SetVisibleRect(KRect{0, 0, GetWidth() - 1, GetHeight() - 1});
    }
    bool Paint(KDrawer& drawer) override {
        ++paints;
        drawer.FillRectangle(KRect{0, 0, GetWidth() - 1, GetHeight() - 1}, colour);
        return true;
    }
    KColor colour;
    int32_t paints = 0;
};

class PaintWindowRig {
public:
    // gpuEnable: the "Enable" setting (0 software, 1 OpenGL with a
    // framebuffer object, 2 OpenGL without one); chosen: as if the file gave
    // it (OpenGL even on a software rasteriser).
    PaintWindowRig(platform::WindowBackend& backend, int32_t gpuEnable, int32_t width, int32_t height,
                   KColor background = KColor(0xFF202020), bool chosen = true)
        : backend_(backend), previous_(platform::SetWindowBackend(&backend)) {
        windows_ = KWindows::Acquire();
        windows_->SetWindowSystem(std::make_unique<KWin32WindowSystem>(backend));
        system_ = static_cast<KWin32WindowSystem*>(windows_->GetWindowSystem());
        GpuSettings().enable = gpuEnable;
        GpuSettings().enableChosen = chosen;
        window = new FillControl(nullptr, background, KRect{0, 0, width - 1, height - 1});
        window->SetCaption(KString("Paint"), 0);
        created = window->EnsureNativeWindow(false, false);
        window->SetSize(width, height);
        window->SetStateBit(0, 5, true);  // laid out
        window->SetStateBit(0, 3, true);  // shown
        if (created) system_->ShowNativeWindow(window);
    }
    ~PaintWindowRig() {
        delete window;
        KWindows::Release();
        GpuSettings().Reset();
        platform::SetWindowBackend(previous_);
    }
    PaintWindowRig(const PaintWindowRig&) = delete;
    PaintWindowRig& operator=(const PaintWindowRig&) = delete;

    // A child fill at rect (window coordinates), visible where the window is.
    FillControl* AddFill(KColor colour, const KRect& rect) {
        auto* fill = new FillControl(window, colour, rect);
        const KRect inWindow = rect.Intersected(KRect{0, 0, window->GetWidth() - 1, window->GetHeight() - 1});
        fill->SetVisibleRect(inWindow.Moved(-rect.left, -rect.top));
        return fill;
    }

    // What the GUI tick does for the window, then the messages it makes.
    void Tick() { window->FlushDirtyRegion(); }
    void Pump() {
        for (int i = 0; i < 8 && system_->ProcessPendingMessages() > 0; ++i) {}
    }
    void TickAndPaint() {
        Tick();
        Pump();
    }

    platform::NativeWindow Native() const { return system_->GetNativeHandle(window); }
    KWin32WindowSystem& System() { return *system_; }

    // The window's picture as shown.
    bool Read() { return platform::ReadWindowPixels(backend_, Native(), pixels, width, height); }
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    FillControl* window = nullptr;
    bool created = false;
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;

private:
    platform::WindowBackend& backend_;
    // The process's back-end while the rig lives (the GUI timer runs on it).
    platform::WindowBackend* previous_ = nullptr;
    KWindows* windows_ = nullptr;
    KWin32WindowSystem* system_ = nullptr;
};

}  // namespace testsupport
