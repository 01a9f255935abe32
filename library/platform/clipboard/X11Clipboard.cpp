// The clipboard through the X11 CLIPBOARD selection. Setting data keeps it
// here and makes a small unmapped window of our own connection the
// selection's owner; other programs then ask that window for it. Reading asks
// the owner to convert the selection into a property of our window and waits
// (bounded) for its answer.
//
// Text travels as UTF8_STRING (also offered as "text/plain;charset=utf-8")
// and STRING (Latin-1), the framework's other formats as a target of their own
// ("VEXHOLT_CLIPBOARD_FORMAT_<n>") that only this framework reads.
#include "platform/clipboard/ClipboardBackend.h"
#include "platform/clipboard/X11SelectionText.h"

#include "platform/runtime/LastError.h"
#include "platform/window/X11WindowBackend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

namespace platform {
namespace {

class X11ClipboardImpl final : public X11Clipboard {
public:
    explicit X11ClipboardImpl(Display* display) : display_(display) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, window_, PropertyChangeMask);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        targets_ = XInternAtom(display_, "TARGETS", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        plainUtf8_ = XInternAtom(display_, "text/plain;charset=utf-8", False);
        incr_ = XInternAtom(display_, "INCR", False);
        property_ = XInternAtom(display_, "VEXHOLT_CLIPBOARD_DATA", False);
        // The largest property one request carries (bytes), less the request's own header.
        long maxRequest = XExtendedMaxRequestSize(display_);
        if (maxRequest == 0) maxRequest = XMaxRequestSize(display_);
        maxBytes_ = static_cast<size_t>(maxRequest) * 4 - 256;
    }

    ~X11ClipboardImpl() override {
        XDestroyWindow(display_, window_);
        CloseGuardedDisplay(display_);
    }

    int ConnectionFd() const override { return ConnectionNumber(display_); }
    void SetReadTimeout(int milliseconds) override { timeoutMs_ = std::max(0, milliseconds); }

    void ServeRequests() override {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            Handle(event);
        }
    }

    bool Open() override {
        if (open_) {
            SetLastErrorCode(EBUSY);
            return false;
        }
        ServeRequests();
        open_ = true;
        waitStarted_ = false;
        waitSpent_ = false;
        return true;
    }

    void Close() override {
        open_ = false;
        XFlush(display_);
    }

    bool Empty() override {
        entries_.clear();
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        owner_ = XGetSelectionOwner(display_, clipboard_) == window_;
        if (!owner_) SetLastErrorCode(EACCES);
        return owner_;
    }

    bool SetData(uint32_t format, std::vector<uint8_t> bytes) override {
        if (!open_ || (!owner_ && !Empty())) {
            SetLastErrorCode(EACCES);
            return false;
        }
        auto it = Find(format);
        if (it != entries_.end())
            it->bytes = std::move(bytes);
        else
            entries_.push_back(Entry{format, std::move(bytes)});
        return true;
    }

    bool GetData(uint32_t format, std::vector<uint8_t>& out) override {
        if (!open_) {
            SetLastErrorCode(EACCES);
            return false;
        }
        if (owner_ && XGetSelectionOwner(display_, clipboard_) == window_) {
            auto it = Find(format);
            if (it == entries_.end()) {
                SetLastErrorCode(ENODATA);
                return false;
            }
            out = it->bytes;
            return true;
        }
        std::vector<uint8_t> raw;
        if (format == kClipboardUnicodeText) {
            if (Request(utf8_, raw) || Request(plainUtf8_, raw)) {
                out = SelectionToFormat(format, SelectionTextTarget::Utf8, raw);
                return true;
            }
            if (Request(XA_STRING, raw)) {
                out = SelectionToFormat(format, SelectionTextTarget::Latin1, raw);
                return true;
            }
        } else if (format == kClipboardText) {
            if (Request(XA_STRING, raw)) {
                out = SelectionToFormat(format, SelectionTextTarget::Latin1, raw);
                return true;
            }
        } else if (Request(FormatAtom(format), raw)) {
            out = SelectionToFormat(format, SelectionTextTarget::Other, raw);
            return true;
        }
        SetLastErrorCode(ENODATA);
        return false;
    }

private:
    struct Entry {
        uint32_t format;
        std::vector<uint8_t> bytes;
    };

    std::vector<Entry>::iterator Find(uint32_t format) {
        return std::find_if(entries_.begin(), entries_.end(), [format](const Entry& e) { return e.format == format; });
    }

    Atom FormatAtom(uint32_t format) {
        const std::string name = "VEXHOLT_CLIPBOARD_FORMAT_" + std::to_string(format);
        return XInternAtom(display_, name.c_str(), False);
    }

    // Asks the owner for the selection as target, serving requests to us
    // meanwhile. All requests of one opening share one read timeout: once an
    // owner has let it pass, it is asked nothing more until the next opening.
    bool Request(Atom target, std::vector<uint8_t>& out) {
        if (XGetSelectionOwner(display_, clipboard_) == None) return false;
        if (waitSpent_) {
            SetLastErrorCode(ETIMEDOUT);
            return false;
        }
        if (!waitStarted_) {
            waitStarted_ = true;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
        }
        XDeleteProperty(display_, window_, property_);
        XConvertSelection(display_, clipboard_, target, property_, window_, CurrentTime);
        XFlush(display_);
        const auto deadline = deadline_;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionNotify && event.xselection.requestor == window_ &&
                    event.xselection.selection == clipboard_) {
                    if (event.xselection.property == None || event.xselection.target != target) return false;
                    return ReadProperty(out);
                }
                Handle(event);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0) {
                waitSpent_ = true;
                SetLastErrorCode(ETIMEDOUT);
                return false;
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left));
        }
    }

    bool ReadProperty(std::vector<uint8_t>& out) {
        out.clear();
        Atom type = None;
        int unitBits = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long offset = 0;  // in 32-bit units
        bool ok = true;
        do {
            if (XGetWindowProperty(display_, window_, property_, offset, 1 << 16, False, AnyPropertyType, &type,
                                   &unitBits, &count, &after, &data) != Success) {
                ok = false;
                break;
            }
            ok = AppendSelectionPiece(out, SelectionPiece{type == incr_, unitBits, data, count});
            if (data) XFree(data);
            data = nullptr;
            offset += static_cast<long>(count / 4);
        } while (ok && after > 0);
        XDeleteProperty(display_, window_, property_);
        return ok;
    }

    void Handle(const XEvent& event) {
        if (event.type == SelectionClear && event.xselectionclear.selection == clipboard_) {
            owner_ = false;
            entries_.clear();
        } else if (event.type == SelectionRequest) {
            Answer(event.xselectionrequest);
        }
    }

    // The bytes we hand out as target, converted from our formats.
    bool DataFor(Atom target, Atom& type, std::vector<uint8_t>& bytes) {
        auto unicode = Find(kClipboardUnicodeText);
        auto latin1 = Find(kClipboardText);
        if (target == utf8_ || target == plainUtf8_) {
            type = target;
            if (unicode != entries_.end()) {
                const std::string text = Utf16ToUtf8(unicode->bytes);
                bytes.assign(text.begin(), text.end());
                return true;
            }
            if (latin1 != entries_.end()) {
                std::vector<uint8_t> wide = Latin1ToUtf16(latin1->bytes);
                const std::string text = Utf16ToUtf8(wide);
                bytes.assign(text.begin(), text.end());
                return true;
            }
            return false;
        }
        if (target == XA_STRING) {
            type = XA_STRING;
            if (latin1 != entries_.end()) {
                bytes = UpToZero(latin1->bytes);
                return true;
            }
            if (unicode != entries_.end()) {
                bytes = Utf16ToLatin1(unicode->bytes);
                return true;
            }
            return false;
        }
        for (const Entry& e : entries_) {
            if (FormatAtom(e.format) == target) {
                type = target;
                bytes = e.bytes;
                return true;
            }
        }
        return false;
    }

    void Answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display_;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        // Old clients name no property: the target's name serves.
        const Atom property = request.property != None ? request.property : request.target;
        // A requestor that vanished meanwhile ends nothing: the guarded
        // display notes the error and drops it.
        if (owner_ && request.selection == clipboard_) {
            if (request.target == targets_) {
                std::vector<Atom> list{targets_};
                if (Find(kClipboardUnicodeText) != entries_.end() || Find(kClipboardText) != entries_.end()) {
                    list.push_back(utf8_);
                    list.push_back(plainUtf8_);
                    list.push_back(XA_STRING);
                }
                for (const Entry& e : entries_) {
                    if (e.format != kClipboardText && e.format != kClipboardUnicodeText)
                        list.push_back(FormatAtom(e.format));
                }
                XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
                reply.property = property;
            } else {
                Atom type = None;
                std::vector<uint8_t> bytes;
                if (DataFor(request.target, type, bytes) && bytes.size() <= maxBytes_) {
                    XChangeProperty(display_, request.requestor, property, type, 8, PropModeReplace, bytes.data(),
                                    static_cast<int>(bytes.size()));
                    reply.property = property;
                }
            }
        }
        XEvent event{};
        event.xselection = reply;
        XSendEvent(display_, request.requestor, False, NoEventMask, &event);
        XSync(display_, False);
    }

    Display* display_;
    Window window_ = 0;
    Atom clipboard_ = None, targets_ = None, utf8_ = None, plainUtf8_ = None, incr_ = None, property_ = None;
    std::vector<Entry> entries_;
    size_t maxBytes_ = 0;
    int timeoutMs_ = 1000;
    // The one read timeout of the current opening.
    std::chrono::steady_clock::time_point deadline_{};
    bool waitStarted_ = false;
    bool waitSpent_ = false;
    bool open_ = false;
    bool owner_ = false;
};

}  // namespace

std::unique_ptr<X11Clipboard> X11Clipboard::Create(const char* displayName) {
    // A guarded connection: the server going away must not end the host.
    Display* display = OpenGuardedDisplay(displayName, nullptr);
    if (!display) {
        SetLastErrorCode(ECONNREFUSED);
        return nullptr;
    }
    return std::make_unique<X11ClipboardImpl>(display);
}

}  // namespace platform
