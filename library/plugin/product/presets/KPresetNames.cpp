#include "plugin/product/presets/KPresetNames.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

bool IsRelativePresetFolder(const KString& folder) {
    const int32_t n = folder.Length();
    if (n == 0) return true;
    if (IsSeparator(folder[0])) return false;
    if (n >= 2 && folder[1] == u':') return false;  // a drive
    int32_t stepStart = 0;
    for (int32_t i = 0; i <= n; ++i) {
        const char16_t c = folder[i];
        if (i < n && (c < 0x20 || c == 0x7F)) return false;
        if (i < n && !IsSeparator(c)) continue;
        const int32_t length = i - stepStart;
        // A trailing separator closes the folder; an empty step inside does not.
        if (length == 0 && i < n) return false;
        if (length == 1 && folder[stepStart] == u'.') return false;
        if (length == 2 && folder[stepStart] == u'.' && folder[stepStart + 1] == u'.') return false;
        stepStart = i + 1;
    }
    return true;
}

bool IsPresetName(const KString& name) {
    for (int32_t i = 0; i < name.Length(); ++i) {
        if (IsSeparator(name[i])) return false;
    }
    return IsRelativePresetFolder(name);
}
