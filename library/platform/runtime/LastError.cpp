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
#if defined(_WIN32)
    // The C runtime names every number it does not know "Unknown error".
    const char* desc = strerror(code);
    if (!desc || !*desc || strcmp(desc, "Unknown error") == 0) return false;
#else
    // strerrordesc_np gives the untranslated description and no text at all
    // (rather than "Unknown error N") for codes the C library does not know.
    const char* desc = strerrordesc_np(code);
    if (!desc || !*desc) return false;
#endif
    text = desc;
    text += "\r\n";
    return true;
}

}  // namespace platform
