#include "io/files/KFile.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/strings/KStringArray.h"
#include "io/files/KFileSupport.h"
#include "io/files/SystemPath.h"
#include "platform/runtime/LastError.h"
#include "platform/shell/PlatformProcess.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The desktop's opener of documents, folders and links. It takes the one
// text as one argument: no shell ever sees it.
constexpr const char* kOpener = "xdg-open";

// Percent-encoding of a mail link's field (its UTF-8 bytes); letters, digits
// and "-._~" stay, and in an address also '@'.
KString PercentEncode(const KString& text, bool address) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::string bytes = text.ToUtf8();
    std::string out;
    for (unsigned char c : bytes) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || (address && c == '@');
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return KString::FromLatin1(out);
}

}  // namespace

std::int32_t KFile::ExecuteFile(const KString& file, const KStringArray* arguments, const KString& workingFolder,
                                bool wait, bool shellOnly) {
    const std::string folder = ToSystemPath(workingFolder);
    if (!shellOnly) {
        std::vector<std::string> argv;
        argv.push_back(ToSystemPath(file));
        if (arguments)
            for (int32_t i = 0; i < arguments->Count(); ++i) argv.push_back(ToSystemPath((*arguments)[i]));
        const int result = platform::StartProgram(argv, folder, wait);
        if (result >= 0) return wait ? result : 0;
    }
    // Not a program (a document, a folder, an address): the desktop opens it.
    const int result = platform::StartProgram({kOpener, ToSystemPath(file)}, folder, wait);
    if (result < 0) {
        const KString failed = KStringFormatter::Format("Could not execute file \"{0}\".", file);
        // Without a working folder to miss, "No such file or directory"
        // means the opener itself is not there: the system's text would blame
        // the file.
        if (platform::GetLastErrorCode() == ENOENT && folder.empty())
            throw KException(failed + " The program \"" + KString::FromLatin1(kOpener) +
                                 "\" that opens files, folders and links is not installed (package xdg-utils).",
                             KException::General);
        throw KException(WithSystemError(failed), KException::General);
    }
    return wait ? result : 0;
}

void KFile::ExecuteWWW(const KString& address) {
    if (address.IsEmpty()) return;
    KGuardedVoid("KFile::ExecuteWWW", [&] { ExecuteFile(address, nullptr, KString(), false, true); });
}

KString KFile::MakeMailLink(const KString& address, const KString& subject) {
    KString link = KString("mailto:") + PercentEncode(address, true);
    if (!subject.IsEmpty()) link = link + "?subject=" + PercentEncode(subject, false);
    return link;
}

void KFile::ExecuteMail(const KString& address, const KString& subject) {
    KGuardedVoid("KFile::ExecuteMail",
                 [&] { ExecuteFile(MakeMailLink(address, subject), nullptr, KString(), false, true); });
}
