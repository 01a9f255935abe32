#include "core/text/formatting/KDateTime.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KStringScanner.h"

namespace {
const int32_t kDaysBefore[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};
// Day number (0 = 0001-01-01) of 1970-01-01.
constexpr int64_t kEpoch1970 = 719162;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

bool IsLeapYear(int32_t year) { return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

KString KTime::ToText(bool withFraction) const {
    if (withFraction) return KStringFormatter::Format("{0:02}:{1:02}:{2:02}.{3}", hour, minute, second, fraction);
    return KStringFormatter::Format("{0:02}:{1:02}:{2:02}", hour, minute, second);
}

void KTime::FromText(const KString& text) {
    int8_t h = 0, m = 0, s = 0;
    int32_t f = 0;
    KStringScanner("{0:02}:{1:02}:{2:02}.{3}", text).GetInt8(h).GetInt8(m).GetInt8(s).GetInteger(f);
    hour = static_cast<uint8_t>(h);
    minute = static_cast<uint8_t>(m);
    second = static_cast<uint8_t>(s);
    fraction = f;
}

KString KDate::ToText() const { return KStringFormatter::Format("{0:04}-{1:02}-{2:02}", year, month, day); }

void KDate::FromText(const KString& text) {
    int16_t y = 1980;
    int8_t m = 1, d = 1;
    KStringScanner("{0:04}-{1:02}-{2:02}", text).GetInt16(y).GetInt8(m).GetInt8(d);
    year = y;
    month = static_cast<uint8_t>(m);
    day = static_cast<uint8_t>(d);
}

KString KDateTime::ToText() const {
    KString text = date.ToText();
    text.AppendChar(u' ');
    text.Append(time.ToText(false));
    return text;
}

void KDateTime::FromText(const KString& text) {
    time = KTime();
    date = KDate();
    int32_t first = 0;
    int32_t last = text.Length();
    while (first < last && text[first] <= 32) ++first;
    while (last > first && text[last - 1] <= 32) --last;
    const KString trimmed = text.Mid(first, last - first);
    const int32_t space = trimmed.FindChar(u' ');
    if (space < 0) throw KException("Invalid datetime format.");
    date.FromText(trimmed.Mid(0, space));
    time.FromText(trimmed.Mid(space + 1));
}

int64_t KDateTime::ToMicroseconds() const {
    int32_t m = date.month > 12 ? 12 : date.month;
    if (m < 2) m = 1;
    const int64_t y = date.year;
    const int64_t days = kDaysBefore[IsLeapYear(date.year) ? 1 : 0][m - 1] + date.day + 365 * y + (y - 1) / 4 -
                         (y - 1) / 100 + (y - 1) / 400 - 366;
    const int64_t secs = time.hour * 3600 + time.minute * 60 + time.second;
    return secs * 1000000 + time.fraction + days * 86400000000LL;
}

void KDateTime::FromSeconds(int64_t seconds) {
    time.fraction = 0;
    const int64_t dayNumber = FloorDiv(seconds, 86400);
    const int64_t r = seconds - dayNumber * 86400;
    time.hour = static_cast<uint8_t>(r / 3600);
    time.minute = static_cast<uint8_t>((r / 60) % 60);
    time.second = static_cast<uint8_t>(r % 60);
    // Civil date from a day count (days since 1970-01-01), era by era of 400 years.
    const int64_t z = dayNumber - kEpoch1970 + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    date.year = static_cast<int16_t>(y);
    date.month = static_cast<uint8_t>(m);
    date.day = static_cast<uint8_t>(d);
}
