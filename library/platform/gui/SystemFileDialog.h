#pragma once
// The operating system's own open and save dialogs: Windows' common dialogs
// (comdlg32). Linux has none: there the framework's file selection window
// serves (gui/controls/files/KSystemFileDialog.h decides).
#include "platform/window/NativeMessages.h"

#include <string>

namespace platform {

struct SystemFileDialogRequest {
    NativeWindow owner = 0;  // the window the dialog is modal on, or 0
    bool save = false;       // a save dialog (asks before replacing or creating a file)
    std::u16string title;
    // Pairs of texts (a description, then its patterns "*.wav;*.aif"), each
    // ended by a NUL, the whole list by one more.
    std::u16string filter;
};

// Whether the system has open and save dialogs of its own.
bool HasSystemFileDialogs();

// Runs the dialog until the user closes it: the chosen file's full path as
// the dialog gives it, or "" when the user cancels, the dialog fails or the
// system has none. The path has at most 259 characters (the dialog's
// buffer). GUI thread.
std::u16string RunSystemFileDialog(const SystemFileDialogRequest& request);

}  // namespace platform
