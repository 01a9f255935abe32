#include "core/text/formatting/KStringScanner.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KCharacterClass.h"

#include <type_traits>

namespace {
int DigitValue(char16_t c, bool hex) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (!hex) return -1;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}
}  // namespace

KStringScanner::KStringScanner(KString format, const KString& input) : input_(input) { Match(format); }

const KString& KStringScanner::Item(int32_t i) const {
    static const KString kEmpty;
    return (i >= 0 && i < 32) ? items_[i].text : kEmpty;
}

bool KStringScanner::ItemStartsWithNumber(int32_t i) const {
    if (i < 0 || i >= 32) return false;
    const KStringBase& t = items_[i].text;
    const bool hex = (items_[i].flags & kHex) != 0;
    const int32_t n = t.Length();
    int32_t k = 0;
    if (k < n && (t[k] == u'-' || t[k] == u'+')) ++k;
    if (k < n && !hex && (t[k] == u'.' || t[k] == u',')) ++k;
    return k < n && DigitValue(t[k], hex) >= 0;
}

void KStringScanner::Match(const KStringBase& format) {
    const int32_t flen = format.Length();
    const int32_t ilen = input_.Length();
    const KStringBase& in = input_;
    int32_t f = 0;
    int32_t i = 0;
    auto skipDigits = [&]() {
        for (int k = 0; k < 2 && f < flen && IsDigit(format[f]); ++k) ++f;
    };
    while (f < flen && i < ilen) {
        const char16_t c = format[f];
        if (c == u'{' && f + 1 < flen && format[f + 1] == u'{') {
            if (in[i] != u'{') return;
            f += 2;
            i += 1;
        } else if (c == u'{') {
            ++f;
            int number = 0;
            for (int k = 0; k < 2 && f < flen && IsDigit(format[f]); ++k, ++f)
                number = number * 10 + (format[f] - u'0');
            ++itemCount_;
            uint8_t flags = 0;
            for (;;) {
                if (f >= flen) throw KException("Formatting string ends in an argument specification.");
                const char16_t o = format[f++];
                if (o == u'}') break;
                if (o == u'x')
                    flags |= kHex;
                else if (o == u'+')
                    flags |= kSign;
                else if (o == u' ' || o == u'0' || o == u'.')
                    skipDigits();
            }
            const char16_t term = f < flen ? format[f] : 0;
            const int32_t start = i;
            if (term <= 32) {
                while (i < ilen && in[i] > 32) ++i;
            } else {
                while (i < ilen && in[i] != term) ++i;
            }
            if (number < 32) {
                items_[number].text = input_.Mid(start, i - start);
                items_[number].flags = flags;
            }
        } else if (c == u'}') {
            ++f;
            if (f < flen) {
                if (in[i] != format[f]) return;
                ++f;
                ++i;
            }
        } else if (c >= 1 && c <= 32) {
            if (in[i] > 32) return;
            while (f < flen && format[f] >= 1 && format[f] <= 32) ++f;
            while (i < ilen && in[i] <= 32) ++i;
        } else {
            if (in[i] != c) return;
            ++f;
            ++i;
        }
    }
}

int32_t KStringScanner::ParseCurrent(uint64_t mask, uint64_t& bits) const {
    const ItemSlot& item = items_[readIndex_];
    const bool hex = (item.flags & kHex) != 0;
    const KStringBase& t = item.text;
    const int32_t n = t.Length();
    int32_t k = 0;
    bool negative = false;
    if (k < n && t[k] == u'-') {
        negative = true;
        ++k;
    }
    uint64_t v = 0;
    const uint64_t radix = hex ? 16 : 10;
    while (k < n) {
        int d = DigitValue(t[k], hex);
        if (d < 0) break;
        // Accumulated in the target width: wraps like the narrow integer would.
        v = (v * radix + static_cast<uint64_t>(d)) & mask;
        ++k;
    }
    if (negative) v = (0 - v) & mask;
    bits = v;
    return k;
}

KStringScanner& KStringScanner::GetInt64(int64_t& value) {
    if (readIndex_ >= itemCount_ || readIndex_ >= 32) return *this;
    uint64_t bits = 0;
    ParseCurrent(~0ull, bits);
    value = static_cast<int64_t>(bits);
    ++readIndex_;
    return *this;
}

namespace {
template <class T>
T FromBits(uint64_t bits) {
    // Two's complement reinterpretation of the low bits.
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(bits));
}
}  // namespace

#define K_SCANNER_NARROW(Name, T, Mask)                                 \
    KStringScanner& KStringScanner::Name(T& value) {                    \
        if (readIndex_ >= itemCount_ || readIndex_ >= 32) return *this; \
        uint64_t bits = 0;                                              \
        int32_t used = ParseCurrent(Mask, bits);                        \
        value = FromBits<T>(bits);                                      \
        if (used > 0)                                                   \
            ++readIndex_;                                               \
        else                                                            \
            itemCount_ = readIndex_;                                    \
        return *this;                                                   \
    }

K_SCANNER_NARROW(GetInteger, int32_t, 0xFFFFFFFFull)
K_SCANNER_NARROW(GetInt16, int16_t, 0xFFFFull)
K_SCANNER_NARROW(GetInt8, int8_t, 0xFFull)

#undef K_SCANNER_NARROW

KStringScanner& KStringScanner::GetDouble(double& value) {
    if (readIndex_ >= itemCount_ || readIndex_ >= 32) return *this;
    value = items_[readIndex_].text.ToDouble();
    ++readIndex_;
    return *this;
}

KStringScanner& KStringScanner::GetFloat(float& value) {
    if (readIndex_ >= itemCount_ || readIndex_ >= 32) return *this;
    value = static_cast<float>(items_[readIndex_].text.ToDouble());
    ++readIndex_;
    return *this;
}
