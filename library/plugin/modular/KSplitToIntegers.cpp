#include "plugin/modular/KSplitToIntegers.h"

namespace {

// The value of one non-empty field; digits beyond the range of an i32 keep
// the value at its limit instead of wrapping.
int32_t FieldValue(const KString& text, int32_t start, int32_t end) {
    int32_t i = start;
    const bool negative = text.At(i) == u'-';
    if (negative) ++i;
    int64_t value = 0;
    for (; i < end; ++i) {
        const char16_t ch = text.At(i);
        if (ch < u'0' || ch > u'9') break;
        value = value * 10 + (ch - u'0');
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int32_t>(value);
}

}  // namespace

void SplitToIntegers(const KString& text, char16_t separator, KIntegerList& out, int32_t defaultValue) {
    const int32_t length = text.Length();
    int32_t start = 0;
    for (int32_t i = 0; i <= length; ++i) {
        const bool atSeparator = i < length && text.At(i) == separator;
        if (!atSeparator && i < length) continue;
        if (i > start) {
            out.Add(FieldValue(text, start, i));
        } else if (atSeparator) {
            out.Add(defaultValue);
        }
        start = i + 1;
    }
}
