#include "platform/clipboard/SystemClipboard.h"

#include "platform/runtime/WideText.h"
#include "platform/window/WindowBackend.h"

#include <windows.h>

#include <cstring>

namespace platform {
namespace {

// The Windows clipboard. Its format numbers are the framework's (1 8-bit
// text, 13 UTF-16 text). It is owned through a message-only window of its
// own: a clipboard emptied without an owner window refuses new data.
class Win32Clipboard final : public ClipboardBackend {
public:
    Win32Clipboard() {
        owner_ = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr),
                                   nullptr);
    }
    ~Win32Clipboard() override {
        if (open_) Close();
        if (owner_) ::DestroyWindow(owner_);
    }
    bool IsUsable() const { return owner_ != nullptr; }

    bool Open() override {
        if (open_) return true;
        // Another program may hold it a moment: a few short tries.
        for (int attempt = 0; attempt < 5 && !open_; ++attempt) {
            open_ = ::OpenClipboard(owner_) != 0;
            if (!open_) ::Sleep(2);
        }
        if (!open_) RecordWin32Error();
        return open_;
    }

    void Close() override {
        if (!open_) return;
        ::CloseClipboard();
        open_ = false;
    }

    bool Empty() override {
        if (!open_ || !::EmptyClipboard()) return Refuse();
        return true;
    }

    bool SetData(uint32_t format, std::vector<uint8_t> bytes) override {
        if (!open_) return Refuse();
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
        if (!block) return Refuse();
        void* memory = ::GlobalLock(block);
        if (!memory) {
            ::GlobalFree(block);
            return Refuse();
        }
        if (!bytes.empty()) std::memcpy(memory, bytes.data(), bytes.size());
        ::GlobalUnlock(block);
        // The system owns the block once it took it.
        if (!::SetClipboardData(format, block)) {
            ::GlobalFree(block);
            return Refuse();
        }
        return true;
    }

    bool GetData(uint32_t format, std::vector<uint8_t>& out) override {
        if (!open_) return Refuse();
        HANDLE block = ::GetClipboardData(format);
        if (!block) return false;
        const void* memory = ::GlobalLock(block);
        if (!memory) return Refuse();
        const auto* from = static_cast<const uint8_t*>(memory);
        out.assign(from, from + ::GlobalSize(block));
        ::GlobalUnlock(block);
        return true;
    }

private:
    bool Refuse() {
        RecordWin32Error();
        return false;
    }

    HWND owner_ = nullptr;
    bool open_ = false;
};

}  // namespace

// The system clipboard belongs with the system's windows; headless windows
// keep the in-memory one.
std::unique_ptr<ClipboardBackend> OpenWindowSystemClipboard(WindowBackend& windows, bool& applies) {
    applies = windows.HasSystemWindows();
    if (!applies) return nullptr;
    auto clipboard = std::make_unique<Win32Clipboard>();
    if (!clipboard->IsUsable()) return nullptr;
    return clipboard;
}

}  // namespace platform
