#include "core/text/strings/KStringBuffers.h"

#include "core/text/strings/KLatin1.h"

void ToAnsiBuffer(const KString& text, KBuffer& buffer, bool terminate) {
    const std::int32_t length = text.Length();
    if (text.Is8Bit()) {
        buffer.Attach(text.Chars8(), length + (terminate ? 1 : 0));
        return;
    }
    buffer.Resize(length + (terminate ? 1 : 0));
    NarrowToLatin1(text.Chars16(), length, reinterpret_cast<char*>(buffer.GetData()));
    if (terminate) buffer.GetData()[length] = 0;
}

void ToWideBuffer(const KString& text, KBuffer& buffer, bool terminate) {
    const std::int32_t length = text.Length();
    if (!text.Is8Bit()) {
        buffer.Attach(text.Chars16(), 2 * static_cast<std::int64_t>(length) + (terminate ? 2 : 0));
        return;
    }
    buffer.Resize(2 * static_cast<std::int64_t>(length) + (terminate ? 2 : 0));
    auto* units = reinterpret_cast<char16_t*>(buffer.GetData());
    WidenLatin1(text.Chars8(), length, units);
    if (terminate) units[length] = 0;
}
