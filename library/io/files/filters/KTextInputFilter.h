#pragma once
// What a text-entry field lets the user type. There are exactly four filters,
// constant objects for the whole run; fields keep a pointer to one of them.
#include <cstdint>

class KTextInputFilter {
public:
    virtual bool IsCharacterAllowed(char16_t character) const = 0;
    // The kind code the text-entry controls read: 23 any text, 3 letters and
    // digits, 2 integer, 6 number.
    virtual std::uint8_t GetKind() const = 0;

protected:
    constexpr KTextInputFilter() = default;
    ~KTextInputFilter() = default;
};

// Every character (names, free text).
extern const KTextInputFilter& AnyTextFilter;
// '0'-'9', 'A'-'Z', 'a'-'z' (ASCII only).
extern const KTextInputFilter& AlphanumericFilter;
// '-' and '0'-'9' (characters, not the shape of a number).
extern const KTextInputFilter& IntegerFilter;
// ',', '-', '.' and '0'-'9'.
extern const KTextInputFilter& NumberFilter;
