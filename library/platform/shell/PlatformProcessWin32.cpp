#include "platform/shell/PlatformProcess.h"

#include "platform/runtime/LastError.h"
#include "platform/runtime/WideText.h"

// The system's types first: the headers below build on them.
#include <windows.h>

#include <shellapi.h>
#include <cerrno>
#include <cstring>
#include <thread>

namespace platform {

namespace {

// One argument as the C runtime's parser splits command lines: quoted when
// it holds a space, tab or quote, with the backslashes before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t slashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++i;
            ++slashes;
        }
        if (i == argument.size()) {
            line.append(slashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            line.append(slashes * 2 + 1, L'\\');
        } else {
            line.append(slashes, L'\\');
        }
        line += argument[i];
    }
    line += L'"';
}

int WaitFor(HANDLE process) {
    ::WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    const bool known = ::GetExitCodeProcess(process, &code);
    ::CloseHandle(process);
    return known ? static_cast<int>(code & 0x7FFFFFFF) : -1;
}

// A document, folder or address has no program of its own: the shell opens
// it with the one registered for it. "opener" names the desktop's opener on
// other systems and is not needed here.
int OpenWithShell(const std::string& item, const std::string& workingFolder, bool wait) {
    const std::wstring file = WideFromUtf8(item);
    const std::wstring folder = WideFromUtf8(workingFolder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) {
        RecordWin32Error();
        return -1;
    }
    if (!info.hProcess) return 0;
    if (wait) return WaitFor(info.hProcess);
    ::CloseHandle(info.hProcess);
    return 0;
}

}  // namespace

int StartProgram(const std::vector<std::string>& arguments, const std::string& workingFolder, bool wait) {
    if (arguments.empty() || arguments[0].empty()) {
        SetLastErrorCode(ENOENT);
        return -1;
    }
    if (arguments.size() == 2 && arguments[0] == "xdg-open") return OpenWithShell(arguments[1], workingFolder, wait);
    std::wstring line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i) line += L' ';
        AppendQuoted(line, WideFromUtf8(arguments[i]));
    }
    const std::wstring folder = WideFromUtf8(workingFolder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No application name: the system searches the first argument along its
    // usual folders and PATH, as the other systems' search does.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        RecordWin32Error();
        return -1;
    }
    ::CloseHandle(process.hThread);
    if (wait) return WaitFor(process.hProcess);
    ::CloseHandle(process.hProcess);
    return 0;
}

}  // namespace platform
