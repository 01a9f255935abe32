#include "gui/windows/KClipboard.h"

#include "core/errors/KException.h"
#include "gui/windows/KWin32WindowSystem.h"
#include "gui/windows/KWindows.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "platform/clipboard/ClipboardBackend.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/runtime/LastError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr char kMemoryError[] = "System memory error occurred. ";
constexpr char kOpenError[] = "Error opening system clipboard. ";
constexpr char kAccessError[] = "Error accessing system clipboard. ";
constexpr char kNoDataError[] = "No data present in clipboard. ";

// The message followed directly by the system's text for the last error;
// read before anything else can change that error.
template <size_t N>
[[noreturn]] void Fail(const char (&message)[N]) {
    KString text(message);
    text += GetLastErrorText();
    throw KException(text);
}

// Closes the clipboard when the call ends, also by an exception.
class OpenClipboard {
public:
    explicit OpenClipboard(platform::ClipboardBackend& backend) : backend_(backend) {}
    ~OpenClipboard() { backend_.Close(); }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;

private:
    platform::ClipboardBackend& backend_;
};

}  // namespace

platform::ClipboardBackend& KClipboard::Backend() {
    if (platform::ClipboardBackend* installed = platform::InstalledClipboard()) return *installed;
    static std::unique_ptr<platform::ClipboardBackend> system;
    static bool made = false;
    // Asked again while the windows are on no window system: they may be later.
    if (!made) {
        KWindows* windows = KWindows::Get();
        auto* layer = windows ? dynamic_cast<KWin32WindowSystem*>(windows->GetWindowSystem()) : nullptr;
        if (layer != nullptr) system = platform::OpenWindowSystemClipboard(layer->Backend(), made);
    }
    if (system) return *system;
    return platform::CurrentClipboard();
}

void KClipboard::ServeRequests() { Backend().ServeRequests(); }

void KClipboard::SetData(uint32_t format, KBuffer data) {
    KBuffer taken = std::move(data);
    if (taken.GetSize() < 1) return;
    std::vector<uint8_t> block;
    try {
        block.assign(taken.GetData(), taken.GetData() + taken.GetSize());
    } catch (const std::bad_alloc&) {
        platform::SetLastErrorCode(ENOMEM);
        Fail(kMemoryError);
    }
    taken.Clear();
    platform::ClipboardBackend& backend = Backend();
    if (!backend.Open()) Fail(kOpenError);
    // Fail reads the error before the guard's Close runs.
    OpenClipboard open(backend);
    if (!backend.Empty() || !backend.SetData(format, std::move(block))) Fail(kAccessError);
}

namespace {

// The block of the format from the open clipboard.
void ReadOpenClipboard(platform::ClipboardBackend& backend, uint32_t format, KBuffer& out) {
    std::vector<uint8_t> block;
    if (!backend.GetData(format, block)) Fail(kNoDataError);
    try {
        out.Resize(static_cast<std::int64_t>(block.size()));
    } catch (const std::bad_alloc&) {
        platform::SetLastErrorCode(ENOMEM);
        Fail(kMemoryError);
    }
    if (!block.empty()) std::memcpy(out.GetData(), block.data(), block.size());
}

}  // namespace

void KClipboard::GetData(uint32_t format, KBuffer& out) {
    platform::ClipboardBackend& backend = Backend();
    if (!backend.Open()) Fail(kAccessError);
    OpenClipboard open(backend);
    ReadOpenClipboard(backend, format, out);
}

void KClipboard::SetText(const KString& text) {
    if (text.IsEmpty()) return;
    const std::u16string units = text.ToUtf16();
    KBuffer data;
    data.Resize(static_cast<std::int64_t>((units.size() + 1) * sizeof(char16_t)));
    std::memcpy(data.GetData(), units.c_str(), (units.size() + 1) * sizeof(char16_t));
    SetData(kFormatUnicodeText, std::move(data));
}

KString KClipboard::GetText() {
    std::u16string units;
    KBuffer block;
    // Both forms are asked within one opening: an owner that never answers
    // costs one wait of the back-end's, not one per form.
    platform::ClipboardBackend& backend = Backend();
    if (!backend.Open()) Fail(kAccessError);
    OpenClipboard open(backend);
    try {
        ReadOpenClipboard(backend, kFormatUnicodeText, block);
        // Foreign data need not end in a zero: never read past the block.
        const std::int64_t count = block.GetSize() / 2;
        units.reserve(static_cast<size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) {
            char16_t unit;
            std::memcpy(&unit, block.GetData() + 2 * i, sizeof(unit));
            if (unit == 0) break;
            units.push_back(unit);
        }
    } catch (const KException&) {
        ReadOpenClipboard(backend, kFormatText, block);
        const std::uint8_t* bytes = block.GetData();
        for (std::int64_t i = 0; i < block.GetSize() && bytes[i] != 0; ++i) units.push_back(bytes[i]);
    }
    // A Windows line break is one break, as is a lone CR.
    std::u16string text;
    text.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\r') {
            text.push_back(u'\n');
            if (i + 1 < units.size() && units[i + 1] == u'\n') ++i;
        } else {
            text.push_back(units[i]);
        }
    }
    KString result{std::u16string_view(text)};
    result.RemoveControlCharacters();
    return result;
}

void CopyXmlToClipboard(const KXmlNode& node, bool compressed) {
    KString text;
    if (compressed) {
        node.SaveKBXText(text);
    } else {
        KMemoryStream stream;
        node.WriteXML(stream, false, false);
        const std::uint8_t* bytes = stream.GetData();
        text = KString::FromUtf8(
            std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(stream.GetSize())));
    }
    KClipboard::SetText(text);
}

void PasteXmlFromClipboard(KXmlNode& node) {
    const KString text = KClipboard::GetText();
    // No text is no tree: an owner that offered text and went away before
    // handing it over (or handed over nothing) must not read as an empty
    // tree, which a paste would apply as a reset of everything.
    if (text.IsEmpty()) throw KException(KString(kNoDataError));
    const std::string utf8 = text.ToUtf8();
    KMemoryStream stream;
    stream.Write(utf8.data(), static_cast<std::int64_t>(utf8.size()));
    stream.Seek(0, 0);
    node.Load(stream);
}
