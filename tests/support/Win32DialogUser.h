#pragma once
// A user of the system's open and save dialogs on the real Win32 window
// system (Windows, or Wine with a display): a helper thread waits for the
// top-level window of a title as the user would see it, reads what it offers
// (its owner, its file types) and closes it: with a file name typed and Ok
// pressed, or cancelled. A window of that title that is not the system's
// dialog is noted by its class and closed, so a test that expected the
// dialog fails rather than waits.
// The rig first: the system's headers' macros (PM_REMOVE) would break it.
#include "support/Win32GuiRig.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace win32dialog {

// The dialog's file name field (the combo box of the explorer-style dialog,
// the edit field of the older one) and its file type list.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;
constexpr int kFileTypes = 0x470;

struct Seen {
    std::wstring windowClass;  // "#32770" for the system's dialog
    HWND owner = nullptr;
    int types = -1;
    std::wstring firstType;
    bool asked = false;  // the dialog asked a question of its own
};

// Waits (at most 20 s) for the top-level window of that title, notes what it
// shows, types name when it is not empty and presses Ok, else Cancel.
inline std::thread Answer(const std::wstring& title, const std::wstring& name, Seen& seen, std::atomic<bool>& found) {
    return std::thread([title, name, &seen, &found] {
        for (int tries = 0; tries < 2000; ++tries) {
            HWND dialog = ::FindWindowW(nullptr, title.c_str());
            if (dialog == nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            wchar_t text[256] = {};
            ::GetClassNameW(dialog, text, 256);
            seen.windowClass = text;
            found = true;
            if (seen.windowClass != L"#32770") {
                ::PostMessageW(dialog, WM_CLOSE, 0, 0);
                return;
            }
            seen.owner = ::GetWindow(dialog, GW_OWNER);
            seen.types = static_cast<int>(::SendDlgItemMessageW(dialog, kFileTypes, CB_GETCOUNT, 0, 0));
            text[0] = 0;
            if (::SendDlgItemMessageW(dialog, kFileTypes, CB_GETLBTEXTLEN, 0, 0) < 255)
                ::SendDlgItemMessageW(dialog, kFileTypes, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            seen.firstType = text;
            if (name.empty()) {
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            if (!::SetDlgItemTextW(dialog, kFileNameCombo, name.c_str()))
                ::SetDlgItemTextW(dialog, kFileNameEdit, name.c_str());
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            // A question the dialog asks on its own
            // (replace the file?) is answered Yes; the dialog gone ends the watch.
            for (int wait = 0; wait < 500 && ::IsWindow(dialog); ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                for (HWND box = ::FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
                     box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) {
                    if (box != dialog && ::GetWindow(box, GW_OWNER) == dialog) {
                        seen.asked = true;
                        ::PostMessageW(box, WM_COMMAND, IDYES, 0);
                    }
                }
            }
            return;
        }
    });
}

}  // namespace win32dialog
