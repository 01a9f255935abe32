#include "core/errors/KException.h"

#include "core/text/formatting/KStringFormatter.h"
#include "platform/runtime/LastError.h"

#include <exception>
#include <new>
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

KString CurrentExceptionMessage() {
    const std::exception_ptr current = std::current_exception();
    if (!current) return KString("Unknown error.");
    try {
        std::rethrow_exception(current);
    } catch (const KException& e) {
        return e.Message().IsEmpty() ? KString("Unknown error.") : e.Message();
    } catch (const std::bad_alloc&) { return KString("Out of memory."); } catch (const std::exception& e) {
        const KString text = KString::FromUtf8(e.what());
        return text.IsEmpty() ? KString("Unknown error.") : text;
    } catch (...) { return KString("Unknown error."); }
}
