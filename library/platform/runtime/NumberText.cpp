#include "platform/runtime/NumberText.h"

#include <locale.h>
#include <stdlib.h>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// One "C" locale object for the whole process, made on first use.
#if defined(_WIN32)
// The Windows C runtime's parser reads "nan" and "inf" otherwise than the
// C library's: the locale-free parser reads them alike on every system.
using locale_t = _locale_t;
locale_t CLocale() { return nullptr; }
double strtod_l(const char* text, char** end, locale_t loc) { return _strtod_l(text, end, loc); }
#else
locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}
#endif

std::size_t WriteChars(double value, std::chars_format fmt, int precision, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    std::to_chars_result r = std::to_chars(buffer, buffer + size - 1, value, fmt, precision);
    if (r.ec != std::errc()) {
        buffer[0] = 0;
        return 0;
    }
    *r.ptr = 0;
    return static_cast<std::size_t>(r.ptr - buffer);
}

}  // namespace

double ParseDecimal(const char* text, std::size_t* consumed) {
    if (consumed) *consumed = 0;
    if (!text) return 0.0;
    char* end = nullptr;
    double v = 0.0;
    if (locale_t loc = CLocale()) {
        v = strtod_l(text, &end, loc);
    } else {
        // Without a locale object, fall back to the locale-free parser: only
        // plain decimal text (no hexadecimal floats) is accepted then.
        const char* p = text;
        while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
        const char* q = p;
        if (*q == '+') ++q;
        const char* last = q;
        while (*last) ++last;
        std::from_chars_result r = std::from_chars(q, last, v);
        if (r.ec == std::errc::invalid_argument) return 0.0;
        if (r.ec == std::errc::result_out_of_range) {
            // As strtod: an exponent too large gives infinity, one too small
            // zero, each with the number's sign.
            bool tiny = false;
            for (const char* e = q; e < r.ptr; ++e)
                if (*e == 'e' || *e == 'E') tiny = e + 1 < r.ptr && e[1] == '-';
            v = tiny ? 0.0 : HUGE_VAL;
            if (*q == '-') v = -v;
        }
        end = const_cast<char*>(r.ptr);
    }
    if (end == text) return 0.0;
    if (consumed) *consumed = static_cast<std::size_t>(end - text);
    return v;
}

double ParseDecimal16(const char16_t* text, std::size_t* consumed) {
    if (consumed) *consumed = 0;
    if (!text) return 0.0;
    // Narrow the ASCII prefix (a unit above 127 cannot continue a number);
    // short texts need no allocation.
    std::size_t n = 0;
    while (text[n] != 0 && text[n] < 128) ++n;
    char local[512];
    std::string heap;
    char* buf = local;
    if (n >= sizeof local) {
        heap.resize(n + 1);
        buf = heap.data();
    }
    for (std::size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(text[i]);
    buf[n] = 0;
    return ParseDecimal(buf, consumed);
}

std::size_t FormatFixed(double value, int decimals, char* buffer, std::size_t size) {
    if (decimals < 0) decimals = 0;
    if (decimals > 99) decimals = 99;
    return WriteChars(value, std::chars_format::fixed, decimals, buffer, size);
}

std::size_t FormatGeneral(double value, int digits, char* buffer, std::size_t size) {
    if (digits < 1) digits = 1;
    if (digits > 99) digits = 99;
    return WriteChars(value, std::chars_format::general, digits, buffer, size);
}

}  // namespace platform
