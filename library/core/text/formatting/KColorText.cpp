#include "core/text/formatting/KColorText.h"

KString ColorToHex(uint32_t color) {
    static const char kDigits[] = "0123456789ABCDEF";
    const uint32_t rgba = (color << 8) | (color >> 24);
    char text[9];
    for (int i = 0; i < 8; ++i) text[i] = kDigits[(rgba >> (28 - 4 * i)) & 15];
    text[8] = 0;
    return KString::FromLatin1(text);
}

uint32_t ColorFromHex(const KStringBase& text) {
    // Every leading digit counts (the value wraps in 64 bits); the layout
    // follows the length of the whole text, not the number of digits read.
    uint64_t n = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text.At(i);
        uint32_t d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        n = n * 16 + d;
    }
    const uint32_t v = static_cast<uint32_t>(n);
    if (text.Length() == 8) return (v >> 8) | (v << 24);
    return 0xFF000000u | (v & 0xFFFFFFu);
}
