#pragma once
// The system clipboard as the framework's clipboard code sees it: blocks of
// bytes under numbered formats, in the open / empty / set / get / close
// pattern of the Windows clipboard, whose format numbers the framework keeps
// (1 8-bit text, 13 UTF-16 text with a terminating zero). Operations answer
// status and record the calling thread's last error on failure; the framework
// turns that into its exceptions.
//
// Back-ends: headless (in memory, the default; tests can make it look held by
// another program) and X11 (the CLIPBOARD selection, so text goes to and
// comes from other programs). Called on the GUI thread.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

constexpr uint32_t kClipboardText = 1;          // 8-bit text, zero-terminated
constexpr uint32_t kClipboardUnicodeText = 13;  // UTF-16 text, zero-terminated

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;

    // Takes the clipboard for the calling program until Close; false when
    // another program holds it (or the system cannot be reached).
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Drops every format (the clipboard must be open); this program owns the
    // clipboard afterwards.
    virtual bool Empty() = 0;
    // Places the bytes under the format (open, after Empty).
    virtual bool SetData(uint32_t format, std::vector<uint8_t> bytes) = 0;
    // The block of the format; false when there is none (open).
    virtual bool GetData(uint32_t format, std::vector<uint8_t>& out) = 0;
    // Answers other programs' requests for what this program placed on the
    // clipboard; never blocks. The GUI tick calls it.
    virtual void ServeRequests() {}
};

// The installed back-end, else the headless one (the framework's clipboard
// adds the choice of its windows' display, KClipboard::Backend). Installing
// nullptr removes it; the caller keeps an installed back-end alive while it
// is installed.
ClipboardBackend& CurrentClipboard();
ClipboardBackend* InstalledClipboard();
void InstallClipboard(ClipboardBackend* backend);

// The in-memory back-end.
class HeadlessClipboard final : public ClipboardBackend {
public:
    bool Open() override;
    void Close() override;
    bool Empty() override;
    bool SetData(uint32_t format, std::vector<uint8_t> bytes) override;
    bool GetData(uint32_t format, std::vector<uint8_t>& out) override;

    // While held, Open fails as when another program has the clipboard open.
    void SetHeldByOther(bool held) { heldByOther_ = held; }
    // While set, SetData fails as when the system refuses the block.
    void SetRefuseData(bool refuse) { refuseData_ = refuse; }
    bool IsOpen() const { return open_; }
    // Every format dropped, without opening.
    void Reset();

private:
    struct Entry {
        uint32_t format;
        std::vector<uint8_t> bytes;
    };
    std::vector<Entry> entries_;
    bool open_ = false;
    bool heldByOther_ = false;
    bool refuseData_ = false;
};

// The headless back-end that CurrentClipboard answers when none is installed.
HeadlessClipboard& DefaultHeadlessClipboard();

// The X11 back-end on a connection of its own to the display (nullptr: the
// DISPLAY environment variable); nullptr when the display cannot be opened.
// Other programs get this program's clipboard only while it answers their
// requests: the GUI tick calls ServeRequests (a loop of its own may also wait
// for ConnectionFd); reading the clipboard serves them too.
class X11Clipboard : public ClipboardBackend {
public:
    static std::unique_ptr<X11Clipboard> Create(const char* displayName);
    virtual int ConnectionFd() const = 0;
    // How long the reads of one opening (Open to Close) wait, all together,
    // for the owner's answers: one that lets it pass is asked nothing more
    // until the clipboard is opened again.
    virtual void SetReadTimeout(int milliseconds) = 0;
};

}  // namespace platform
