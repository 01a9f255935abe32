#include "core/errors/KException.h"

#include "core/text/formatting/KStringFormatter.h"
#include "platform/runtime/LastError.h"

#include <string>

KException::KException(const KString& message, int32_t code) : message_(message), code_(code) {}

KException::KException(const KStringFormatter& formatter, int32_t code) : message_(formatter.Result()), code_(code) {}

KException::~KException() = default;

KString GetLastErrorText() {
    std::string text;
    if (!platform::GetErrorText(platform::GetLastErrorCode(), text)) {
        return KString("No error description available.");
    }
    return KString::FromUtf8(text);
}
