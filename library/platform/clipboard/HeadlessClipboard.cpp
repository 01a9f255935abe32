#include "platform/clipboard/ClipboardBackend.h"

#include "platform/runtime/LastError.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform {
namespace {
ClipboardBackend* installed = nullptr;
}

ClipboardBackend* InstalledClipboard() { return installed; }

ClipboardBackend& CurrentClipboard() { return installed ? *installed : DefaultHeadlessClipboard(); }

void InstallClipboard(ClipboardBackend* backend) { installed = backend; }

HeadlessClipboard& DefaultHeadlessClipboard() {
    static HeadlessClipboard clipboard;
    return clipboard;
}

bool HeadlessClipboard::Open() {
    if (heldByOther_ || open_) {
        SetLastErrorCode(EBUSY);
        return false;
    }
    open_ = true;
    return true;
}

void HeadlessClipboard::Close() { open_ = false; }

bool HeadlessClipboard::Empty() {
    entries_.clear();
    return true;
}

bool HeadlessClipboard::SetData(uint32_t format, std::vector<uint8_t> bytes) {
    if (refuseData_ || !open_) {
        SetLastErrorCode(EACCES);
        return false;
    }
    auto it = std::find_if(entries_.begin(), entries_.end(), [format](const Entry& e) { return e.format == format; });
    if (it != entries_.end())
        it->bytes = std::move(bytes);
    else
        entries_.push_back(Entry{format, std::move(bytes)});
    return true;
}

bool HeadlessClipboard::GetData(uint32_t format, std::vector<uint8_t>& out) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [format](const Entry& e) { return e.format == format; });
    if (!open_ || it == entries_.end()) {
        SetLastErrorCode(ENODATA);
        return false;
    }
    out = it->bytes;
    return true;
}

void HeadlessClipboard::Reset() {
    entries_.clear();
    open_ = false;
}

}  // namespace platform
