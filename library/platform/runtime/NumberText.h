#pragma once
// Number text that never depends on the process's C locale: hosts may run
// with any locale (a comma decimal separator, for one), and every number the
// framework writes or reads must come out the same regardless.
#include <cstddef>

namespace platform {

// Parses decimal floating-point text the way the C library's strtod does in
// the "C" locale: leading white space is skipped, parsing stops at the first
// character that cannot continue the number, text without a number gives 0.
// `consumed` (optional) receives the number of bytes used, 0 when none.
double ParseDecimal(const char* text, std::size_t* consumed = nullptr);

// The same for UTF-16 text; units above 127 end the number.
double ParseDecimal16(const char16_t* text, std::size_t* consumed = nullptr);

// Writes `value` in fixed-point notation with `decimals` digits after the
// point (as "%.*f" in the "C" locale), correctly rounded, NUL-terminated.
// Returns the number of characters written (without the NUL), or 0 when the
// buffer is too small. decimals is clamped to 0..99.
std::size_t FormatFixed(double value, int decimals, char* buffer, std::size_t size);

// Writes `value` in general notation with `digits` significant digits (as
// "%.*g" in the "C" locale: fixed or exponent form, trailing zeros removed).
// Returns the number of characters written, or 0 when the buffer is too small.
std::size_t FormatGeneral(double value, int digits, char* buffer, std::size_t size);

}  // namespace platform
