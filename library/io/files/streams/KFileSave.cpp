#include "io/files/streams/KFileSave.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/files/SystemPath.h"
#include "io/streams/KMemoryStream.h"
#include "platform/files/PlatformFile.h"
#include "platform/files/PlatformSafeSave.h"

#include <cstdint>
#include <functional>

namespace {

KString ErrorText(int code) { return KString::FromLatin1(platform::ErrorNumberText(code)); }

[[noreturn]] void ThrowCreateFailed(const KString& path, int code) {
    throw KException(KStringFormatter::Format(
                         KString("File \"{0}\" could not be created. Make sure there is no write-protected file "
                                 "already existing.\nError: \"{1}\"."),
                         path, ErrorText(code)),
                     KException::OpenFailed);
}

[[noreturn]] void ThrowWriteFailed(const KString& path, int code) {
    throw KException(
        KStringFormatter::Format(KString("Error writing to file \"{0}\", error \"{1}\"."), path, ErrorText(code)),
        KException::InvalidData);
}

}  // namespace

void SaveFileSafely(const KString& path, const void* bytes, std::int64_t count) {
    if (path.IsEmpty())
        throw KException("Empty filename cannot be created. This is an internal error.", KException::General);
    const platform::SafeSaveResult result = platform::SaveFileReplacing(ToSystemPath(path), bytes, count);
    if (result.error == 0) return;
    if (result.creating) ThrowCreateFailed(path, result.error);
    ThrowWriteFailed(path, result.error);
}

void SaveFileSafely(const KString& path, KMemoryStream& encoded) {
    SaveFileSafely(path, encoded.GetData(), encoded.GetSize());
}

void SaveFileSafely(const KString& path, const std::function<void(KStream&)>& encode) {
    KMemoryStream encoded;
    encode(encoded);
    SaveFileSafely(path, encoded);
}
