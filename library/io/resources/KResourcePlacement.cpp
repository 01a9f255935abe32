#include "io/resources/KResourcePlacement.h"

#include "io/resources/KResourceLibrary.h"

#include <cmath>
#include <limits>

namespace {

std::int64_t WholeFromFloating(double v) {
    // 2^63 is the first value beyond the range; -2^63 itself fits.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(v) || std::nearbyint(v) != v || v >= kLimit || v < -kLimit) KResourceLibrary::ThrowCorrupt();
    return static_cast<std::int64_t>(v);
}

std::int64_t WholeFromText(const KString& text) {
    const std::int32_t length = text.Length();
    std::int32_t i = 0;
    const bool negative = length > 0 && text.At(0) == u'-';
    if (negative) ++i;
    if (i == length) KResourceLibrary::ThrowCorrupt();
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; i < length; ++i) {
        const char16_t ch = text.At(i);
        if (ch < u'0' || ch > u'9') KResourceLibrary::ThrowCorrupt();
        const std::uint64_t digit = ch - u'0';
        if (magnitude > (limit - digit) / 10) KResourceLibrary::ThrowCorrupt();
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    return magnitude == std::uint64_t{1} << 63 ? std::numeric_limits<std::int64_t>::min()
                                               : -static_cast<std::int64_t>(magnitude);
}

}  // namespace

std::int64_t ReadResourcePlacement(const KXmlNode& element, const KXmlName& name) {
    const KVariant& value = element.GetRequiredAttribute(name);
    switch (value.GetType()) {
    case KVariant::TypeInt64:
    case KVariant::TypeInt32:
    case KVariant::TypeInt16:
    case KVariant::TypeInt8: return value.GetInt64();
    case KVariant::TypeFloat:
    case KVariant::TypeDouble: return WholeFromFloating(value.GetDouble());
    case KVariant::TypeText: return WholeFromText(value.GetString());
    default: KResourceLibrary::ThrowCorrupt();
    }
}
