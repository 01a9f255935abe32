#pragma once
// Dates and times in the framework's text forms ("2024-03-09 12:05:09") with
// a microsecond count since 0001-01-01 00:00:00 (proleptic Gregorian) for
// comparing them.
#include "core/text/strings/KString.h"

#include <cstdint>

struct KTime {
    uint8_t hour = 0;  // 0-23
    uint8_t minute = 0;
    uint8_t second = 0;
    int32_t fraction = 0;  // sub-second part in microseconds

    // "hh:mm:ss.f" (the fraction as a plain integer) or "hh:mm:ss".
    KString ToText(bool withFraction = true) const;
    // Reads "hh:mm:ss.f"; fields the text does not reach are 0.
    void FromText(const KString& text);
};

struct KDate {
    int16_t year = 1980;
    uint8_t month = 1;  // 1-12
    uint8_t day = 1;    // 1-31

    // "yyyy-mm-dd".
    KString ToText() const;
    // Reads "yyyy-mm-dd" over 1980-01-01; fields the text does not reach keep
    // their starting value.
    void FromText(const KString& text);
};

struct KDateTime {
    KTime time;
    KDate date;

    // The date, one space, the time without the fraction.
    KString ToText() const;
    // Trims characters of code 32 or less from both ends, splits at the first
    // space into date and time. Throws KException "Invalid datetime format."
    // (code 0) when there is no space.
    void FromText(const KString& text);
    // Microseconds since 0001-01-01 00:00:00.
    int64_t ToMicroseconds() const;
    // Sets every field from seconds since 0001-01-01 00:00:00; fraction 0.
    void FromSeconds(int64_t seconds);
};

// Greater than 0, divisible by 4, and not by 100 unless by 400.
bool IsLeapYear(int32_t year);
