#include "modulation/valuetext/BankNameMatchScore.h"

#include <algorithm>

namespace {

int32_t CountNoCase(const KString& in, const KString& what) {
    if (what.IsEmpty()) return 0;
    int32_t count = 0;
    for (int32_t at = in.FindNoCase(what, 0); at >= 0; at = in.FindNoCase(what, at + 1)) ++count;
    return count;
}

bool IsWordChar(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char16_t Lower(char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c - 'A' + 'a') : c; }

// Whether name[start, start + length) occurs in text, ASCII letters compared without case.
bool OccursNoCase(const KString& text, const KString& name, int32_t start, int32_t length) {
    for (int32_t at = 0; at + length <= text.Length(); ++at) {
        int32_t k = 0;
        while (k < length && Lower(text.At(at + k)) == Lower(name.At(start + k))) ++k;
        if (k == length) return true;
    }
    return false;
}

}  // namespace

int32_t BankNameMatchScore(const KString& name, const KString& text) {
    const int64_t contained = static_cast<int64_t>(CountNoCase(name, text)) * text.Length() +
                              static_cast<int64_t>(CountNoCase(text, name)) * name.Length();
    if (contained >= 1) {
        const int64_t score = contained * 1000 - text.Length() - name.Length();
        return static_cast<int32_t>(std::clamp<int64_t>(score, 0, INT32_MAX));
    }
    int32_t sum = 0;
    for (int32_t i = 0; i < name.Length();) {
        if (!IsWordChar(name.At(i))) {
            ++i;
            continue;
        }
        int32_t end = i;
        while (end < name.Length() && IsWordChar(name.At(end))) ++end;
        int32_t best = 0;
        while (best < end - i && OccursNoCase(text, name, i, best + 1)) ++best;
        sum += best;
        i = end;
    }
    return sum;
}
