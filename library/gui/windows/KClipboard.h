#pragma once
// The system clipboard: raw blocks under a format number, UTF-16 text, and
// whole XML trees exchanged as text (text XML, or "$" + base64 of the
// compressed binary form). Every call opens the clipboard, does its work and
// closes it again; nothing is kept between calls. Failures throw KException
// with one of the texts below followed by the system's description of the
// error. Called on the GUI thread.
#include "core/memory/KBuffer.h"
#include "core/text/strings/KString.h"

#include <cstdint>

class KXmlNode;
namespace platform {
class ClipboardBackend;
}

class KClipboard {
public:
    static constexpr uint32_t kFormatText = 1;          // 8-bit text, read as a fallback
    static constexpr uint32_t kFormatUnicodeText = 13;  // UTF-16 with a terminating zero

    // Places the bytes under the format, taking the buffer over (it is empty
    // afterwards). A buffer of fewer than 1 byte does nothing.
    static void SetData(uint32_t format, KBuffer data);
    // The clipboard's block of the format, out resized to its size.
    static void GetData(uint32_t format, KBuffer& out);
    // The text as UTF-16 with a terminating zero. An empty text does nothing:
    // the clipboard keeps what it holds.
    static void SetText(const KString& text);
    // The clipboard's text (the Unicode form, else the 8-bit form with each
    // byte one character), read up to its first zero within the block. Line
    // breaks become LF (CR LF and a lone CR each one LF); other control
    // characters except TAB are dropped.
    static KString GetText();

    // Where the calls go: an installed back-end; else, when the windows are
    // on an X11 display, that display's clipboard (made on first use, kept
    // to the end of the process); else the headless one.
    static platform::ClipboardBackend& Backend();
    // Answers other programs' requests for what this program copied; the GUI
    // tick calls it.
    static void ServeRequests();
};

// The node as clipboard text: compressed gives "$" + base64 of the compressed
// binary form, otherwise UTF-8 text XML.
void CopyXmlToClipboard(const KXmlNode& node, bool compressed);
// Replaces the node's content with the tree in the clipboard text (either form
// of CopyXmlToClipboard, or XML text from elsewhere). No text (none offered,
// or an owner that handed over none) throws "No data present in clipboard. "
// and leaves the node as it was.
void PasteXmlFromClipboard(KXmlNode& node);
