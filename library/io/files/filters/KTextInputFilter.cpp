#include "io/files/filters/KTextInputFilter.h"

#include "core/text/formatting/KCharacterClass.h"

namespace {

class AnyText final : public KTextInputFilter {
public:
    bool IsCharacterAllowed(char16_t) const override { return true; }
    std::uint8_t GetKind() const override { return 23; }
};

class Alphanumeric final : public KTextInputFilter {
public:
    bool IsCharacterAllowed(char16_t c) const override {
        return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    }
    std::uint8_t GetKind() const override { return 3; }
};

class Integer final : public KTextInputFilter {
public:
    bool IsCharacterAllowed(char16_t c) const override { return c == u'-' || IsDigit(c); }
    std::uint8_t GetKind() const override { return 2; }
};

class Number final : public KTextInputFilter {
public:
    bool IsCharacterAllowed(char16_t c) const override { return c == u',' || c == u'-' || c == u'.' || IsDigit(c); }
    std::uint8_t GetKind() const override { return 6; }
};

const AnyText kAnyText;
const Alphanumeric kAlphanumeric;
const Integer kInteger;
const Number kNumber;

}  // namespace

const KTextInputFilter& AnyTextFilter = kAnyText;
const KTextInputFilter& AlphanumericFilter = kAlphanumeric;
const KTextInputFilter& IntegerFilter = kInteger;
const KTextInputFilter& NumberFilter = kNumber;
