#include "platform/gui/SystemFileDialog.h"

#include <windows.h>

#include <commdlg.h>

#include <cstdint>

namespace platform {
namespace {

// The record the common dialogs read (its size is part of their interface).
static_assert(sizeof(OPENFILENAMEW) == 152, "the 64-bit OPENFILENAMEW");
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters");

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

bool HasSystemFileDialogs() { return true; }

std::u16string RunSystemFileDialog(const SystemFileDialogRequest& request) {
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = reinterpret_cast<HWND>(static_cast<uintptr_t>(request.owner));
    dialog.lpstrFilter = request.filter.empty() ? nullptr : Wide(request.filter);
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = Wide(request.title);
    dialog.Flags = request.save ? (OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT)
                                : (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    // A cancel and a failure look the same to the caller: nothing chosen.
    const BOOL chosen = request.save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
    if (!chosen) return std::u16string();
    file[MAX_PATH - 1] = 0;
    return std::u16string(reinterpret_cast<const char16_t*>(file));
}

}  // namespace platform
