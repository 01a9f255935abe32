#include "gui/windows/KWindowsModule.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/controls/KControl.h"
#include "gui/windows/KGuiModuleParts.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"

KWindowsModule::KWindowsModule() : warningBoxes_(HoldEditorWarningBoxes()) { KWindows::Acquire(); }

KWindowsModule::~KWindowsModule() {
    CloseKWindows();
    root_.reset();
    KWindows::Release();
}

void KWindowsModule::InitializeGui(const KXmlNode* description, KStyle* style,
                                   std::unique_ptr<KWindowSystem> windowSystem) {
    try {
        KWindows* windows = KWindows::Get();
        if (!windows) throw KException(KString("The GUI singleton is missing."));
        windows->SetWindowSystem(std::move(windowSystem));
        if (!root_) {
            root_ = std::make_unique<KControl>();
            root_->SetModule(this);
            root_->SetStateBit(0, 0, true);
        }
        if (!style_) {
            if (style) {
                AdoptStyle(*windows, style);
            } else {
                LoadStyle(description);
            }
            if (createSettingsFile_ && settingsSource_ < 0) SaveStyleSettings(-1);
        }
        InstallGuiModuleParts();
    } catch (const KException& e) {
        (KString("Could not initialize the GUI subsystem.\n\nError: ") + e.Message()).ShowWarning();
        root_.reset();
        KWindows* windows = KWindows::Get();
        if (windows && style_ && windows->IsStyleRegistered(style_)) windows->ReleaseStyle(style_);
        style_ = nullptr;
        throw;
    }
}

void KWindowsModule::CloseKWindows() {
    KGuardedVoid("KWindowsModule::CloseKWindows", [&] {
        root_.reset();
        KWindows* windows = KWindows::Get();
        if (windows && style_ && windows->IsStyleRegistered(style_)) windows->ReleaseStyle(style_);
        style_ = nullptr;
    });
}
