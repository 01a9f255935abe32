#pragma once
// The scanner of the text form: it reads the input one line at a time
// (through a text reader, or from one text in memory) and cuts tokens from
// the current line. A line end counts as white space everywhere except inside
// an unfolded delimited read, where lines join with nothing between them.
#include "core/text/strings/KString.h"

#include <cstdint>
#include <string>

class KTextReader;

class KXmlTokenizer {
public:
    enum CharClass : std::uint8_t { kName = 0, kWhite = 1, kSpecial = 2 };

    // Lines from the reader (which stays the caller's).
    explicit KXmlTokenizer(KTextReader& reader);
    // The whole text as the only line.
    explicit KXmlTokenizer(const KString& text);
    KXmlTokenizer(const KXmlTokenizer&) = delete;
    KXmlTokenizer& operator=(const KXmlTokenizer&) = delete;

    // Fills the class table (codes 0-32 white; ! " / < = > special).
    void ResetClasses();
    CharClass ClassOf(char16_t ch) const { return ch < 256 ? static_cast<CharClass>(classes_[ch]) : kName; }

    // A special character (consumed), or 0 for a name character (left) or
    // the end of input.
    char16_t ReadSpecialChar();
    // A special character as a one-character token, else the run of name
    // characters (a white terminator is consumed); empty at the end.
    KString ReadToken();
    // Up to the delimiter (consumed), white space folded to single spaces.
    KString ReadUntil(char16_t delimiter);
    // Up to the delimiter; throws "Invalid file contents. No ending delimiter
    // found." when the input ends after reading began.
    KString ReadUntilDelimiter(char16_t delimiter, bool folding);
    // White-space separated words up to the one holding the sequence.
    KString ReadUntilSequence(const KString& sequence);
    // Skips white space across lines; false at the end of input.
    bool SkipWhite();
    // The next character without consuming it (after SkipWhite), 0 at end.
    char16_t Peek() const { return position_ < length_ ? units_[position_] : 0; }
    void Consume() { ++position_; }
    bool AtEnd() const { return end_ != 0; }

    KTextReader* Reader() const { return reader_; }

private:
    bool NextLine();
    // Moves to a line with a character left; false at the end of input.
    bool EnsureChar();
    void SetLine(KString&& line);
    [[noreturn]] static void ThrowNoDelimiter();

    KTextReader* reader_ = nullptr;
    std::uint8_t classes_[256];
    KString line_;
    const char16_t* units_ = nullptr;
    std::int32_t length_ = 0;
    std::int32_t position_ = 0;
    std::uint8_t end_ = 0;
    bool found_ = false;
    std::u16string scratch_;
};
