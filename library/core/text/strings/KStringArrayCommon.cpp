#include "core/text/strings/KStringArrayCommon.h"

#include "core/text/comparison/KDiacritics.h"

namespace {

bool SameIgnoringAccents(const KString& a, const KString& b) {
    const std::int32_t length = a.Length();
    if (length != b.Length()) return false;
    for (std::int32_t i = 0; i < length; ++i)
        if (StripDiacritic(a.At(i)) != StripDiacritic(b.At(i))) return false;
    return true;
}

}  // namespace

std::int32_t CountCommon(const KStringArray& names, const KStringArray& other) {
    std::int32_t common = 0;
    for (const KString& a : names)
        for (const KString& b : other)
            if (SameIgnoringAccents(a, b)) {
                ++common;
                break;
            }
    return common;
}
