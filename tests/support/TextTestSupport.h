#pragma once
// Texts built for string tests.
#include "core/text/strings/KString.h"

#include <cstddef>
#include <string>

namespace testsupport {

// n copies of c, as UTF-16 text (inline or shared by its length).
inline KString RepeatedText(char16_t c, int n) {
    const std::u16string units(static_cast<std::size_t>(n > 0 ? n : 0), c);
    return KString(std::u16string_view(units));
}

}  // namespace testsupport
