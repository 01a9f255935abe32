#pragma once
// Character classes the text scanners share (ASCII only: the formats they
// read write their numbers in ASCII digits).

inline constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
