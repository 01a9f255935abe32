#pragma once
// The window layer on the headless back-end for one test: a temporary data
// home (so "GPU.xml" is the test's), the built-in GPU settings, a GUI module
// with the window system on a fake clock, and helpers to make top-level
// windows of recording controls. Everything is put back afterwards.
#include "gui/controls/KControl.h"
#include "gui/style/KStyle.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"
#include "platform/module/WarningBox.h"
#include "platform/window/HeadlessWindowBackend.h"
#include "support/DataHome.h"
#include "support/FontTestHome.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// A control that records the events it is given and answers with a result
// chosen per event code (0 by default: not handled). The events the dispatch
// makes itself (hover enter and leave, focus, hidden, the activation notice)
// are recorded only with recordBookkeeping.
class RecordingControl : public KControl {
public:
    RecordingControl(KControl* parent, const char* name) : KControl(parent, KString::FromLatin1(name)) {}
    int32_t OnEvent(KInputEvent& event) override {
        const bool bookkeeping = event.code == kInputMouseEnter || event.code == kInputMouseLeave ||
                                 event.code == kInputFocusGained || event.code == kInputFocusLost ||
                                 event.code == kInputHidden || event.code == kInputWindowEnded;
        if (!bookkeeping || recordBookkeeping) events.push_back(event);
        if (onEvent) onEvent(event);
        return event.code >= 0 && event.code < 32 ? results[event.code] : 0;
    }
    int32_t AcceptFiles(const std::vector<KString>& paths) override {
        dropped = paths;
        return acceptFiles;
    }
    int32_t CountOf(int32_t code) const {
        int32_t n = 0;
        for (const KInputEvent& e : events) n += e.code == code;
        return n;
    }
    std::vector<KInputEvent> events;
    bool recordBookkeeping = false;
    int32_t results[32] = {};
    std::function<void(KInputEvent&)> onEvent;
    std::vector<KString> dropped;
    int32_t acceptFiles = 0;
};

class HeadlessWindowRig {
public:
    // The GUI module's style: the program's built-in textured style, as a
    // plug-in's editor starts with, or none, so that windows paint and lay
    // out with the neutral style (tests of input routing and layout whose
    // coordinates are the neutral style's, and tests that load styles).
    enum class GuiStyle { BuiltIn, Neutral };

    // Before the module: set up is done with `prepare` (for example writing
    // "GPU.xml" into the data home).
    explicit HeadlessWindowRig(const std::function<void(DataHome&)>& prepare = {}, GuiStyle style = GuiStyle::BuiltIn) {
        previousBackend_ = platform::SetWindowBackend(&backend);
        GpuSettings().Reset();
        platform::ClearRecordedWarningBoxes();
        if (prepare) prepare(home);
        // The built-in style's fonts name DejaVu families and the product's
        // Roboto: the home's font folder links the machine's files of those
        // families, so no window test meets a font list that another test's
        // home left behind.
        if (style == GuiStyle::BuiltIn) {
            const std::filesystem::path fonts = KDataFolders::GetDataPath_Global(KString("Fonts")).ToUtf8();
            std::error_code error;
            for (const char* family : {FontTestHome::kDejaVuFolder, "/usr/share/fonts/truetype/roboto"})
                for (const auto& entry : std::filesystem::recursive_directory_iterator(family, error))
                    if (entry.is_regular_file() && entry.path().extension() == ".ttf")
                        std::filesystem::create_symlink(entry.path(), fonts / entry.path().filename(), error);
            AcquireFontLibrary();
            holdsFonts_ = true;
        }
        module = std::make_unique<KWindowsModule>();
        auto system = std::make_unique<KWin32WindowSystem>(backend);
        this->system = system.get();
        // A module that has a style keeps it; the neutral one is nobody's
        // to release, so the module lets go of it again afterwards.
        if (style == GuiStyle::Neutral) module->SetStyle(&KStyle::Neutral());
        module->InitializeGui(nullptr, nullptr, std::move(system));
        if (style == GuiStyle::Neutral) module->SetStyle(nullptr);
    }
    explicit HeadlessWindowRig(GuiStyle style) : HeadlessWindowRig({}, style) {}
    ~HeadlessWindowRig() {
        windows_.clear();
        module.reset();
        if (holdsFonts_) ReleaseFontLibrary();
        platform::SetWindowBackend(previousBackend_);
        GpuSettings().Reset();
    }

    // A top-level window of a recording control with a native window.
    RecordingControl* MakeWindow(KPoint position = {100, 100}, KPoint size = {200, 150}, bool embedded = false) {
        auto window = std::make_unique<RecordingControl>(module->GetRoot(), "Window");
        window->SetSize(size.x, size.y);
        window->SetPosition(position);
        window->SetCaption(KString("Test"), 0);
        if (!window->EnsureNativeWindow(true, embedded)) return nullptr;
        window->OnNativeResize(size.x, size.y);
        windows_.push_back(std::move(window));
        return windows_.back().get();
    }
    platform::NativeWindow Native(KControl* window) const { return system->GetNativeHandle(window); }
    // Dispatches everything queued (paints and due timers included).
    int32_t Pump() {
        int32_t total = 0;
        for (int32_t n; (n = system->ProcessPendingMessages()) > 0;) total += n;
        return total;
    }
    // Forgets a window made by MakeWindow (deleting it).
    void Destroy(KControl* window) {
        std::erase_if(windows_, [&](const std::unique_ptr<RecordingControl>& w) { return w.get() == window; });
    }

    DataHome home;
    platform::HeadlessWindowBackend backend;
    std::unique_ptr<KWindowsModule> module;
    KWin32WindowSystem* system = nullptr;

private:
    platform::WindowBackend* previousBackend_ = nullptr;
    bool holdsFonts_ = false;
    std::vector<std::unique_ptr<RecordingControl>> windows_;
};
