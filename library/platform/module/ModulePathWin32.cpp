#include "platform/module/ModulePath.h"

#include "platform/runtime/WideText.h"

#include <windows.h>
#include <vector>

namespace platform {

std::string SystemModulePath() {
    // The module that holds this function: the DLL inside a host, the
    // program itself when linked into one.
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&OwnModulePath), &module))
        module = nullptr;
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) {
            std::wstring path(buffer.data(), n);
            if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
            std::string utf8 = Utf8FromWide(path);
            for (char& c : utf8)
                if (c == '\\') c = '/';
            return utf8;
        }
        if (buffer.size() >= 32768) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
