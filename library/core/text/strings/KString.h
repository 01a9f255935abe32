#pragma once
// KString: the framework's text. UTF-16 code units with a length and one of
// three storage kinds:
//   0 borrowed: points at constant NUL-terminated 8-bit (Latin-1) text such as
//     a string literal; never written, never freed;
//   1 inline:   up to N - 1 units inside the object, followed by a 0 unit;
//   2 shared:   units in a heap block [int32 capacity in bytes][int32 count]
//               [units][0], shared between copies and copied before a change.
// Strings hold no pointer into themselves, so their bytes may be moved as they
// are (the containers do that).
//
// KStringN<N> is the template over the inline capacity; KString (60),
// KString24, KString16 and KString4 are the instances. Every operation that takes another
// string takes a KStringBase, i.e. a string of any capacity.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

template <int N>
class KStringN;
using KString = KStringN<60>;

class KStringBase {
public:
    enum class Kind : int32_t { Borrowed = 0, Inline = 1, Shared = 2 };

    int32_t Length() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    // 0 borrowed, 1 inline, 2 shared.
    Kind StorageKind() const { return kind_; }
    bool Is8Bit() const { return kind_ == Kind::Borrowed; }

    // The 8-bit text of a borrowed string (nullptr otherwise).
    const char* Chars8() const { return kind_ == Kind::Borrowed ? slot_.text8 : nullptr; }
    // The UTF-16 text of an inline or shared string, 0-terminated (nullptr for
    // a borrowed one).
    const char16_t* Chars16() const;
    // The character at index i, 0 <= i <= Length() (the terminator reads 0);
    // an 8-bit character is its byte value.
    char16_t At(int32_t i) const;
    char16_t operator[](int32_t i) const { return At(i); }

    // Reference count of the shared block, 0 when the text is not shared.
    int32_t ShareCount() const;
    // Size in bytes of the shared block, 0 when the text is not shared.
    int32_t BlockBytes() const;

    // Search: a character index or -1. The NoCase forms fold A-Z to a-z only.
    // Text arguments are KString: a literal, u"" text or a string of any other
    // capacity converts to it without allocating.
    int32_t FindNoCase(const KString& pattern, int32_t start = 0) const;
    int32_t FindLastNoCase(const KString& pattern, int32_t start = 2147483647) const;
    // Exact (code unit) search.
    int32_t Find(const KString& pattern, int32_t start = 0) const;
    int32_t FindChar(char16_t ch, int32_t start = 0) const;
    bool StartsWith(const KString& prefix) const;
    bool EndsWith(const KString& suffix) const;

    // The text as a number; ',' counts as a decimal point. Independent of the
    // process locale.
    double ToDouble() const;

    // Conversions. Latin-1: a unit above 255 becomes its base letter when that
    // fits in 8 bits, else keeps its low 8 bits.
    std::string ToUtf8() const;
    std::string ToLatin1() const;
    std::u16string ToUtf16() const;
    // Shows the text in the modal warning box (KWarningBox.h).
    void ShowWarning() const;

    // Exact comparison of the code units (8-bit text compares as its widened
    // form, so a borrowed and an inline copy of one text are equal).
    bool operator==(const KStringBase& other) const;
    bool operator==(const char* latin1) const;
    bool operator==(const char16_t* text) const;
    // Code-unit order, shorter prefix first (for ordered containers; the
    // user-facing orders are the comparison functions of the text helpers).
    bool operator<(const KStringBase& other) const;

    // Comparison (KStringCompare.cpp): count characters at most of this text
    // from start against other from otherStart, accents stripped and A-Z
    // folded (CompareNoCase) or accents stripped only (CompareNoAccents); the
    // start indexes are clamped to the texts. Same results as CompareTextNoCase
    // and CompareTextNoAccents.
    int32_t CompareNoCase(int32_t start, const KString& other, int32_t otherStart = 0,
                          int32_t count = 2147483647) const noexcept;
    int32_t CompareNoAccents(int32_t start, const KString& other, int32_t otherStart = 0,
                             int32_t count = 2147483647) const noexcept;

protected:
    KStringBase() = default;
    ~KStringBase() { Release(); }
    KStringBase(const KStringBase&) = delete;
    KStringBase& operator=(const KStringBase&) = delete;

    // Implementation, given the inline capacity of the concrete string.
    void InitEmpty();
    // Inline: most strings hold no block, and their release is one test.
    void Release() {
        if (kind_ == Kind::Shared) ReleaseShared();
    }
    void ReleaseShared() noexcept;
    // Replaces the text with a copy of 8-bit text, written in place.
    void AssignLatin1Impl(int32_t cap, const char* text, int32_t length);
    void CopyFrom(int32_t cap, const KStringBase& src);
    void MoveFrom(int32_t cap, KStringBase& src);
    void AssignFrom(int32_t cap, const KStringBase& src);
    void InitUtf16(int32_t cap, const char16_t* text, int32_t length);
    void InitLatin1(int32_t cap, const char* text, int32_t length);
    // Storage for length units and the terminator, inline when they fit:
    // sets the kind and returns where the units go.
    char16_t* InitStorage(int32_t cap, int32_t length);
    void InitBorrowed(const char* text, int32_t length);
    void MakeUniqueImpl(int32_t cap);
    void ReserveImpl(int32_t cap, int32_t n);
    char16_t* WritableImpl(int32_t cap);
    void SetLengthImpl(int32_t cap, int32_t n);
    int32_t CapacityImpl(int32_t cap) const;
    void AppendImpl(int32_t cap, const KStringBase& other);
    void AppendCharImpl(int32_t cap, char16_t ch);
    void DeleteImpl(int32_t cap, int32_t start, int32_t count);
    void ReplaceRangeImpl(int32_t cap, int32_t index, int32_t count, const KStringBase& other);
    int32_t ReplaceImpl(int32_t cap, char16_t from, char16_t to);
    int32_t ReplaceCharImpl(int32_t cap, char16_t ch, const KStringBase& other);
    void MakeLowerImpl(int32_t cap);
    void MakeUpperAsciiImpl(int32_t cap);
    int32_t ReplaceEachCharImpl(int32_t cap, const KStringBase& characters, const KStringBase& replacement);
    void FilterImpl(int32_t cap, bool (*keep)(char16_t, void*), void* context);
    void TrimLeftBlanksAndDigitsImpl(int32_t cap);
    void TrimRightBlanksAndDigitsImpl(int32_t cap);
    // Blank trimming and white-space cleaning (KStringCleaning.cpp).
    void TrimLeftImpl(int32_t cap);
    void TrimRightImpl(int32_t cap);
    // Drops the leading (trailing) units for which drop is true.
    void TrimLeftWhile(int32_t cap, bool (*drop)(char16_t));
    void TrimRightWhile(int32_t cap, bool (*drop)(char16_t));
    void RemoveWhitespaceImpl(int32_t cap);
    void RemoveControlCharactersImpl(int32_t cap);
    void MidImpl(KStringBase& out, int32_t outCap, int32_t start, int32_t count) const;
    void FromIntegerImpl(int32_t cap, int64_t value, int radix, int width, char16_t fill);
    void FromDoubleImpl(int32_t cap, double value, int decimals);

    char16_t* InlineUnits() { return slot_.units; }
    const char16_t* InlineUnits() const { return slot_.units; }

    int32_t length_;
    Kind kind_;
    // The first four inline units; the rest of the inline array follows the
    // base in KStringN<N>, so the array is contiguous from here.
    union Slot {
        const char* text8;
        char16_t* text16;
        char16_t units[4];
    } slot_;

    template <int M>
    friend class KStringN;
};

namespace kstring_detail {
template <int N>
struct Tail {
    char16_t units[N - 4];
};
template <>
struct Tail<4> {};
}  // namespace kstring_detail

template <int N>
class KStringN : public KStringBase {
    static_assert(N >= 4, "inline capacity below 4 units");

public:
    static constexpr int32_t kInlineCapacity = N;

    // The empty string: borrowed, no allocation.
    KStringN() { InitEmpty(); }
    // A string literal (or other constant 8-bit array): borrowed, no copy.
    template <std::size_t M>
    KStringN(const char (&literal)[M]) {
        if (literal[M - 1] == 0)
            InitBorrowed(literal, BoundedLength(literal, M));
        else
            InitLatin1(N, literal, static_cast<int32_t>(M));  // not terminated: copy
    }
    // A writable char array is copied (it may change after the call).
    template <std::size_t M>
    KStringN(char (&text)[M]) {
        InitLatin1(N, text, BoundedLength(text, M));
    }
    // UTF-16 text is copied.
    KStringN(const char16_t* text) { InitUtf16(N, text, -1); }
    KStringN(const char16_t* text, int32_t length) { InitUtf16(N, text, length); }
    explicit KStringN(std::u16string_view text) { InitUtf16(N, text.data(), static_cast<int32_t>(text.size())); }
    // Copies by the copy rules: borrowed stays borrowed, short texts go inline,
    // long shared texts share the block.
    KStringN(const KStringN& other) {
        // Same capacity: a text without a block is copied as the bytes of
        // the object (fixed size, no call).
        if (other.kind_ != Kind::Shared)
            std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(KStringN));
        else
            CopyFrom(N, other);
    }
    KStringN(const KStringBase& other) { CopyFrom(N, other); }
    template <int M>
    KStringN(const KStringN<M>& other) {
        CopyFrom(N, other);
    }
    KStringN(KStringN&& other) noexcept {
        if (other.kind_ != Kind::Shared)
            std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(KStringN));
        else
            MoveFrom(N, other);
    }
    ~KStringN() = default;

    KStringN& operator=(const KStringN& other) {
        if (kind_ != Kind::Shared && other.kind_ != Kind::Shared)
            std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(KStringN));
        else
            AssignFrom(N, other);
        return *this;
    }
    KStringN& operator=(const KStringBase& other) {
        AssignFrom(N, other);
        return *this;
    }
    template <int M>
    KStringN& operator=(const KStringN<M>& other) {
        AssignFrom(N, other);
        return *this;
    }
    KStringN& operator=(KStringN&& other) noexcept {
        if (this != &other) {
            Release();
            MoveFrom(N, other);
        }
        return *this;
    }
    template <std::size_t M>
    KStringN& operator=(const char (&literal)[M]) {
        KStringN tmp(literal);
        *this = static_cast<KStringN&&>(tmp);
        return *this;
    }

    // Copy into an existing string (releases the old storage first).
    void Assign(const KStringBase& other) { AssignFrom(N, other); }
    // Replaces the text with a copy of 8-bit (Latin-1) bytes, written in
    // place without a temporary string.
    void AssignLatin1(std::string_view text) { AssignLatin1Impl(N, text.data(), static_cast<int32_t>(text.size())); }
    // Borrows a constant NUL-terminated 8-bit text that outlives the string.
    void SetLiteral(const char* text) {
        Release();
        InitBorrowed(text, -1);
    }

    // Copies of outside text.
    static KStringN FromLatin1(std::string_view text) {
        KStringN s(NoInit{});
        s.InitLatin1(N, text.data(), static_cast<int32_t>(text.size()));
        return s;
    }
    static KStringN FromUtf8(std::string_view text);
    static KStringN FromChar(char16_t ch) {
        KStringN s(NoInit{});
        s.InitUtf16(N, &ch, 1);
        return s;
    }

    // Storage: private and writable with room for n characters; callers then
    // write after the old end through WritableChars() and call SetLength.
    void Reserve(int32_t n) { ReserveImpl(N, n); }
    char16_t* WritableChars() { return WritableImpl(N); }
    // Sets the length (clamped to the storage) and writes the terminator.
    void SetLength(int32_t n) { SetLengthImpl(N, n); }
    // Characters the current storage holds without growing (0 for borrowed).
    int32_t Capacity() const { return CapacityImpl(N); }

    // In-place edits.
    void Append(const KString& other) { AppendImpl(N, other); }
    void AppendChar(char16_t ch) { AppendCharImpl(N, ch); }
    KStringN& operator+=(const KString& other) {
        AppendImpl(N, other);
        return *this;
    }
    void Delete(int32_t start, int32_t count) { DeleteImpl(N, start, count); }
    void ReplaceRange(int32_t index, int32_t count, const KString& other) { ReplaceRangeImpl(N, index, count, other); }
    int32_t Replace(char16_t from, char16_t to) { return ReplaceImpl(N, from, to); }
    int32_t ReplaceChar(char16_t ch, const KString& other) { return ReplaceCharImpl(N, ch, other); }
    void MakeLower() { MakeLowerImpl(N); }
    // Private UTF-16 text with 'a'-'z' mapped to 'A'-'Z'; nothing else changes.
    void MakeUpperAscii() { MakeUpperAsciiImpl(N); }
    // For each character of the set in turn, every occurrence (letter case
    // ignored, as ReplaceChar) becomes the replacement; the total count.
    int32_t ReplaceEachChar(const KString& characters, const KString& replacement) {
        return ReplaceEachCharImpl(N, characters, replacement);
    }
    // Keeps the characters for which keep(ch) is true.
    template <class Predicate>
    void Filter(Predicate keep) {
        FilterImpl(
            N, [](char16_t ch, void* p) -> bool { return (*static_cast<Predicate*>(p))(ch); }, &keep);
    }
    void KeepAlphanumeric() {
        FilterImpl(
            N,
            [](char16_t c, void*) -> bool {
                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            },
            nullptr);
    }
    void TrimLeftBlanksAndDigits() { TrimLeftBlanksAndDigitsImpl(N); }
    void TrimRightBlanksAndDigits() { TrimRightBlanksAndDigitsImpl(N); }
    // Cleaning (KStringCleaning.cpp). "Blank" is any character of code 32 or
    // below. TrimLeft / TrimRight drop the leading / trailing blanks;
    // RemoveWhitespace drops every blank; RemoveControlCharacters drops 1-8 and
    // 11-31 (CR included) and keeps TAB, LF and everything from 32 up.
    void TrimLeft() { TrimLeftImpl(N); }
    void TrimRight() { TrimRightImpl(N); }
    void RemoveWhitespace() { RemoveWhitespaceImpl(N); }
    void RemoveControlCharacters() { RemoveControlCharactersImpl(N); }

    // count characters from start (both clamped).
    KStringN Mid(int32_t start, int32_t count = 2147483647) const {
        KStringN out;
        MidImpl(out, N, start, count);
        return out;
    }

    // Digits of the magnitude in the radix (2-16, upper case), filled on the
    // left to width (0-62) characters, '-' in front of everything.
    static KStringN FromInteger(int64_t value, int radix = 10, int width = 0, char16_t fill = u' ') {
        KStringN s(NoInit{});
        s.FromIntegerImpl(N, value, radix, width, fill);
        return s;
    }
    // decimals 0: rounded to the nearest integer (ties to even, 64-bit);
    // 1-9: fixed notation, magnitudes below 1e-6 written as 0;
    // 10-99: general notation with that many significant digits.
    static KStringN FromDouble(double value, int decimals) {
        KStringN s(NoInit{});
        s.FromDoubleImpl(N, value, decimals);
        return s;
    }

private:
    struct NoInit {};
    explicit KStringN(NoInit) { InitEmpty(); }

    // Characters before the first NUL, at most the whole array.
    static int32_t BoundedLength(const char* text, std::size_t size) {
        std::size_t n = 0;
        while (n < size && text[n] != 0) ++n;
        return static_cast<int32_t>(n);
    }

    [[no_unique_address]] kstring_detail::Tail<N> tail_;
};

using KString24 = KStringN<24>;
using KString16 = KStringN<16>;
using KString4 = KStringN<4>;

static_assert(sizeof(KStringN<60>) == 128, "60-unit string layout");
static_assert(sizeof(KStringN<24>) == 56, "24-unit string layout");
static_assert(sizeof(KStringN<16>) == 40, "16-unit string layout");
static_assert(sizeof(KStringN<4>) == 16, "4-unit string layout");

// Decodes UTF-8 into a fresh string (invalid sequences become U+FFFD).
KString KStringFromUtf8(std::string_view text);

template <int N>
KStringN<N> KStringN<N>::FromUtf8(std::string_view text) {
    KString s = KStringFromUtf8(text);
    return KStringN<N>(static_cast<const KStringBase&>(s));
}

// first, " - ", second; no separator when first already ends with "- " or
// when either side is empty.
KString JoinWithDash(const KString& first, const KString& second);

KString operator+(const KString& a, const KString& b);

// Writes the text as UTF-8 (for test output and diagnostics).
std::ostream& operator<<(std::ostream& os, const KStringBase& s);
