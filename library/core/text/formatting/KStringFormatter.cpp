#include "core/text/formatting/KStringFormatter.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KCharacterClass.h"

#include <cstring>

namespace {

// Appends units to a string through its reserved storage: one copy, and no
// heap call while the text stays within the inline capacity.
void AppendUnits(KString& s, const char16_t* units, int32_t count) {
    if (count <= 0) return;
    int32_t old = s.Length();
    s.Reserve(old + count);
    std::memcpy(s.WritableChars() + old, units, static_cast<std::size_t>(count) * 2);
    s.SetLength(old + count);
}

// Digits of a magnitude in radix 10 or 16, filled on the left to width,
// preceded by prefix characters; written into out, returns the count.
int32_t NumberUnits(char16_t* out, uint64_t mag, bool hex, int width, char16_t fill, bool minus, bool plus) {
    static const char kDigits[] = "0123456789ABCDEF";
    const uint64_t radix = hex ? 16 : 10;
    char16_t digits[64];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(kDigits[mag % radix]);
        mag /= radix;
    } while (mag != 0);
    if (width > 62) width = 62;
    int32_t len = 0;
    if (plus) out[len++] = u'+';
    if (minus) out[len++] = u'-';
    for (int i = n; i < width; ++i) out[len++] = fill;
    while (n > 0) out[len++] = digits[--n];
    return len;
}

}  // namespace

KStringFormatter::KStringFormatter(const KString& format) { Parse(format); }

KStringFormatter::KStringFormatter(KString&& format) {
    KString taken(static_cast<KString&&>(format));
    Parse(taken);
}

void KStringFormatter::Parse(const KStringBase& format) {
    for (Slot& s : slots_) s = Slot{-1, 0, 0, ' ', 4, 0};
    argumentCount_ = 0;
    nextArgument_ = 0;

    const int32_t n = format.Length();
    char16_t pending[256];
    int32_t pendingCount = 0;
    auto push = [&](char16_t c) {
        pending[pendingCount++] = c;
        if (pendingCount == 255) {
            AppendUnits(result_, pending, pendingCount);
            pendingCount = 0;
        }
    };
    auto readDigits = [&](int32_t& i) {
        int value = 0;
        for (int k = 0; k < 2 && i < n && IsDigit(format[i]); ++k, ++i) value = value * 10 + (format[i] - u'0');
        return value;
    };

    int32_t i = 0;
    while (i < n) {
        char16_t c = format[i];
        if (c == u'{' && i + 1 < n && format[i + 1] == u'{') {
            push(u'{');
            i += 2;
        } else if (c == u'}') {
            // A lone '}' is dropped and the next character is literal, whatever it is.
            ++i;
            if (i < n) push(format[i++]);
        } else if (c == u'{') {
            ++i;
            int number = readDigits(i);
            const int32_t place = result_.Length() + pendingCount;
            Slot* slot = number < 32 ? &slots_[number] : nullptr;
            if (slot) {
                slot->place = place;
                if (argumentCount_ < number + 1) argumentCount_ = number + 1;
                uint8_t order = 0;
                for (int k = 0; k < 32; ++k) {
                    if (k != number && slots_[k].place == place) ++order;
                }
                slot->order = order;
            }
            Slot scratch{};
            Slot& s = slot ? *slot : scratch;
            for (;;) {
                if (i >= n) throw KException("Formatting string ends in an argument specification.");
                char16_t o = format[i++];
                if (o == u'}') break;
                switch (o) {
                case u'+': s.flags |= kSign; break;
                case u'x': s.flags |= kHex; break;
                case u'.': s.decimals = static_cast<uint8_t>(readDigits(i)); break;
                case u'0':
                    s.fill = '0';
                    s.width = static_cast<uint8_t>(readDigits(i));
                    break;
                case u' ':
                    s.fill = ' ';
                    s.width = static_cast<uint8_t>(readDigits(i));
                    break;
                default: break;
                }
            }
        } else {
            push(c);
            ++i;
        }
    }
    AppendUnits(result_, pending, pendingCount);
}

void KStringFormatter::InsertUnits(const char16_t* units, int32_t count) {
    const int32_t number = nextArgument_++;
    // Feeding an argument whose number is not in the text: ignored.
    if (number >= 32 || slots_[number].place < 0) return;
    const Slot& slot = slots_[number];
    const int32_t p = slot.place > result_.Length() ? result_.Length() : slot.place;
    if (count > 0) {
        int32_t old = result_.Length();
        result_.Reserve(old + count);
        char16_t* d = result_.WritableChars();
        std::memmove(d + p + count, d + p, static_cast<std::size_t>(old - p) * 2);
        std::memcpy(d + p, units, static_cast<std::size_t>(count) * 2);
        result_.SetLength(old + count);
    }
    for (int32_t k = number + 1; k < argumentCount_ && k < 32; ++k) {
        Slot& other = slots_[k];
        if (other.place > p || (other.place == p && other.order > slot.order)) other.place += count;
    }
}

void KStringFormatter::Insert(const KStringBase& text) {
    if (const char16_t* u = text.Chars16()) {
        InsertUnits(u, text.Length());
        return;
    }
    // 8-bit text: widen in pieces (a long text goes through one private copy).
    const int32_t len = text.Length();
    if (len <= 256) {
        char16_t buf[256];
        for (int32_t i = 0; i < len; ++i) buf[i] = text[i];
        InsertUnits(buf, len);
        return;
    }
    std::u16string wide = text.ToUtf16();
    InsertUnits(wide.data(), len);
}

KStringFormatter& KStringFormatter::AddString(const KString& text) {
    Insert(text);
    return *this;
}

KStringFormatter& KStringFormatter::AddPoint(int32_t x, int32_t y) {
    KStringFormatter pair(KString("{0.6},{1.6}"));
    pair.AddInteger(x).AddInteger(y);
    return AddString(pair.Result());
}

KStringFormatter& KStringFormatter::AddInteger(int64_t value) {
    const Slot& s = slots_[nextArgument_ < 32 ? nextArgument_ : 31];
    uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char16_t buf[80];
    int32_t n = NumberUnits(buf, mag, (s.flags & kHex) != 0, s.width, static_cast<char16_t>(s.fill), value < 0,
                            (s.flags & kSign) != 0 && value > 0);
    InsertUnits(buf, n);
    return *this;
}

KStringFormatter& KStringFormatter::AddUnsigned(uint64_t value) {
    const Slot& s = slots_[nextArgument_ < 32 ? nextArgument_ : 31];
    char16_t buf[80];
    int32_t n = NumberUnits(buf, value, (s.flags & kHex) != 0, s.width, static_cast<char16_t>(s.fill), false,
                            (s.flags & kSign) != 0 && value != 0);
    InsertUnits(buf, n);
    return *this;
}

KStringFormatter& KStringFormatter::AddDouble(double value) {
    const Slot& s = slots_[nextArgument_ < 32 ? nextArgument_ : 31];
    KString text = KString::FromDouble(value, s.decimals);
    if ((s.flags & kSign) != 0 && value > 1e-10) text.ReplaceRange(0, 0, "+");
    Insert(text);
    return *this;
}

int HexDigitValue(char16_t ch) {
    if (ch >= u'0' && ch <= u'9') return ch - u'0';
    if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
    throw KException("Invalid character to be converted to a number.");
}
