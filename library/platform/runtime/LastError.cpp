#include "platform/runtime/LastError.h"
#include "platform/system/PlatformThreadLocal.h"

#include <string.h>
#include <cerrno>

namespace platform {
namespace {
VEXHOLT_THREAD_LOCAL int tLastError = 0;
}

int GetLastErrorCode() { return tLastError; }

void SetLastErrorCode(int code) { tLastError = code; }

void SetLastErrorFromErrno() { tLastError = errno; }

bool GetErrorText(int code, std::string& text) {
    text.clear();
    // strerrordesc_np gives the untranslated description and no text at all
    // (rather than "Unknown error N") for codes the C library does not know.
    const char* desc = strerrordesc_np(code);
    if (!desc || !*desc) return false;
    text = desc;
    text += "\r\n";
    return true;
}

}  // namespace platform
