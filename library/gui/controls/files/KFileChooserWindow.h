#pragma once
// The file windows that code below the GUI asks for (platform::ChooseFile,
// platform::ChooseFileThen: the settings menu's screenshot, the settings
// files, the audio load dialog) shown as the framework's own file selection
// window: modal, except inside a host's call, where ChooseFileThen opens it
// non-modally and hands on the choice once it has closed. A request for the
// system's dialog gets it where the system has one (always modal: it runs
// its own loop). Without a screen (a back-end without a user) every request
// takes the headless road, recorded and answered from the test's script.
#include "gui/controls/files/KFileSelectionWindow.h"
#include "platform/gui/FileChooser.h"

namespace kfilechooser {
// The request's one file type, kept as long as the window.
struct KRequestFilters {
    explicit KRequestFilters(const platform::FileChooserRequest& request);
    KFileFilterList filters;
};
}  // namespace kfilechooser

class KFileChooserWindow : private kfilechooser::KRequestFilters, public KFileSelectionWindow {
public:
    explicit KFileChooserWindow(const platform::FileChooserRequest& request);
    // The choice once the window has ended (result 1 is Ok).
    platform::FileChoice Choice() const;
};

// Installs the presenter and the opener (once per process is enough).
void InstallFileChooserWindows();
