#pragma once
// KStringFormatter: the "{0}" formatting engine. The format text is parsed
// once into literal text plus up to 32 numbered insertion places; arguments
// are then fed in number order (0, 1, 2 ...) whatever order their places have
// in the text, each formatted by the options written at its place:
//   '+' sign before positive values, 'x' hexadecimal, '.NN' decimals of a
//   double (default 4), '0NN' / ' NN' fill '0' / ' ' to width NN; any other
//   option character (':' ';') is ignored. "{{" writes '{', "}}" writes '}'.
//   KStringFormatter f("{0:02}:{1:02}");  f.AddInteger(5).AddInteger(7);
//   f.Result() == "05:07"
// or in one call: KStringFormatter::Format("{0} of {1}", a, b).
#include "core/text/strings/KString.h"

#include <cstdint>
#include <type_traits>

class KStringFormatter {
public:
    // Throws KException "Formatting string ends in an argument specification."
    // (code 0) when the text ends inside an argument place.
    explicit KStringFormatter(const KString& format);
    explicit KStringFormatter(KString&& format);

    KStringFormatter& AddString(const KString& text);
    KStringFormatter& AddInteger(int64_t value);
    KStringFormatter& AddUnsigned(uint64_t value);
    KStringFormatter& AddDouble(double value);
    // The pair as the text "{0.6},{1.6}" (for sizes in messages), fed as the
    // next argument.
    KStringFormatter& AddPoint(int32_t x, int32_t y);

    // Feeds one argument by its type: integers (signed or unsigned), floating
    // point, or text.
    template <class T>
    KStringFormatter& Add(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return AddInteger(value ? 1 : 0);
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            return AddInteger(static_cast<int64_t>(value));
        } else if constexpr (std::is_integral_v<T>) {
            return AddUnsigned(static_cast<uint64_t>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            return AddDouble(static_cast<double>(value));
        } else {
            return AddString(KString(value));
        }
    }

    template <class... Args>
    static KString Format(const KString& format, const Args&... args) {
        KStringFormatter f(format);
        (f.Add(args), ...);
        return f.Result();
    }

    // The text so far; final once the last argument is fed.
    const KString& Result() const { return result_; }

private:
    struct Slot {
        int32_t place;
        uint8_t flags;
        uint8_t width;
        char fill;
        uint8_t decimals;
        uint8_t order;
    };
    static constexpr uint8_t kHex = 1;
    static constexpr uint8_t kSign = 2;

    void Parse(const KStringBase& format);
    void Insert(const KStringBase& text);
    void InsertUnits(const char16_t* units, int32_t count);

    Slot slots_[32];
    KString result_;
    int32_t argumentCount_ = 0;
    int32_t nextArgument_ = 0;
};

// The value of one hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'); any other
// character throws KException "Invalid character to be converted to a number."
int HexDigitValue(char16_t ch);
