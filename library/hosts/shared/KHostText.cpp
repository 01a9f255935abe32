#include "hosts/shared/KHostText.h"

#include "core/text/strings/KLatin1.h"

#include <algorithm>

void WriteHostText(const KString& text, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return;
    const int32_t n = std::min(text.Length(), size - 1);
    for (int32_t i = 0; i < n; ++i) buffer[i] = NarrowToLatin1(text.At(i));
    buffer[n] = '\0';
}
