#include "io/xml/KXmlTokenizer.h"

#include "core/errors/KException.h"
#include "core/text/comparison/KDiacritics.h"
#include "io/codecs/KTextCodec.h"

#include <cstring>

KXmlTokenizer::KXmlTokenizer(KTextReader& reader) : reader_(&reader) { ResetClasses(); }

KXmlTokenizer::KXmlTokenizer(const KString& text) {
    ResetClasses();
    SetLine(KString(text));
}

void KXmlTokenizer::ResetClasses() {
    std::memset(classes_, kName, sizeof classes_);
    for (int c = 0; c <= 32; ++c) classes_[c] = kWhite;
    for (const char c : {'!', '"', '/', '<', '=', '>'}) classes_[static_cast<unsigned char>(c)] = kSpecial;
}

void KXmlTokenizer::SetLine(KString&& line) {
    if (line.Is8Bit() && !line.IsEmpty()) {
        std::u16string wide = line.ToUtf16();
        line = KString(std::u16string_view(wide));
    }
    line_ = static_cast<KString&&>(line);
    length_ = line_.Length();
    units_ = length_ > 0 ? line_.Chars16() : nullptr;
    position_ = 0;
}

bool KXmlTokenizer::NextLine() {
    if (end_) return false;
    KString line;
    if (reader_ == nullptr || !reader_->ReadLine(line)) {
        end_ = 1;
        SetLine(KString());
        return false;
    }
    SetLine(static_cast<KString&&>(line));
    return true;
}

bool KXmlTokenizer::EnsureChar() {
    while (position_ >= length_)
        if (!NextLine()) return false;
    return true;
}

bool KXmlTokenizer::SkipWhite() {
    for (;;) {
        if (!EnsureChar()) return false;
        while (position_ < length_ && ClassOf(units_[position_]) == kWhite) ++position_;
        if (position_ < length_) return true;
    }
}

void KXmlTokenizer::ThrowNoDelimiter() {
    throw KException("Invalid file contents. No ending delimiter found.", KException::InvalidData);
}

char16_t KXmlTokenizer::ReadSpecialChar() {
    if (!SkipWhite()) return 0;
    const char16_t ch = units_[position_];
    if (ClassOf(ch) == kSpecial) {
        ++position_;
        return ch;
    }
    return 0;
}

KString KXmlTokenizer::ReadToken() {
    if (!SkipWhite()) return KString();
    const char16_t ch = units_[position_];
    if (ClassOf(ch) == kSpecial) {
        ++position_;
        return KString::FromChar(ch);
    }
    const std::int32_t start = position_;
    while (position_ < length_ && ClassOf(units_[position_]) == kName) ++position_;
    KString token(units_ + start, position_ - start);
    if (position_ < length_ && ClassOf(units_[position_]) == kWhite) ++position_;
    return token;
}

KString KXmlTokenizer::ReadUntil(char16_t delimiter) {
    scratch_.clear();
    found_ = false;
    bool space = false;
    for (;;) {
        if (position_ >= length_) {
            // The line end is white space.
            if (!NextLine()) break;
            space = true;
            continue;
        }
        // Runs of ordinary characters are copied at once.
        const std::int32_t start = position_;
        while (position_ < length_) {
            const char16_t ch = units_[position_];
            if (ch == delimiter || (ch < 256 && classes_[ch] == kWhite)) break;
            ++position_;
        }
        if (position_ > start) {
            if (space) scratch_.push_back(u' ');
            space = false;
            scratch_.append(units_ + start, static_cast<std::size_t>(position_ - start));
        }
        if (position_ >= length_) continue;
        const char16_t ch = units_[position_++];
        if (ch == delimiter) {
            found_ = true;
            if (space) scratch_.push_back(u' ');
            return KString(std::u16string_view(scratch_));
        }
        space = true;
    }
    if (space) scratch_.push_back(u' ');
    return KString(std::u16string_view(scratch_));
}

KString KXmlTokenizer::ReadUntilDelimiter(char16_t delimiter, bool folding) {
    if (!EnsureChar()) return KString();
    if (folding) {
        KString text = ReadUntil(delimiter);
        // ReadUntil stops at the end of input as well: that is an error here.
        if (!found_) ThrowNoDelimiter();
        return text;
    }
    scratch_.clear();
    for (;;) {
        if (position_ >= length_) {
            if (!NextLine()) ThrowNoDelimiter();
            continue;
        }
        const std::int32_t start = position_;
        while (position_ < length_ && units_[position_] != delimiter) ++position_;
        scratch_.append(units_ + start, static_cast<std::size_t>(position_ - start));
        if (position_ < length_) {
            ++position_;
            return KString(std::u16string_view(scratch_));
        }
    }
}

KString KXmlTokenizer::ReadUntilSequence(const KString& sequence) {
    if (!EnsureChar()) return KString();
    scratch_.clear();
    const std::int32_t n = sequence.Length();
    std::u16string wanted;
    for (std::int32_t j = 0; j < n; ++j) wanted.push_back(FoldAsciiCase(sequence.At(j)));
    for (;;) {
        if (!SkipWhite()) ThrowNoDelimiter();
        // One pass over the word: the sequence is looked for at each
        // position as the scan reaches it, so the scan stops at the first
        // hit (a line of many short comments costs its length once).
        const std::int32_t start = position_;
        std::int32_t hit = -1;
        while (position_ < length_ && ClassOf(units_[position_]) != kWhite) {
            if (n > 0 && position_ + n <= length_ && FoldAsciiCase(units_[position_]) == wanted[0]) {
                std::int32_t j = 1;
                while (j < n && FoldAsciiCase(units_[position_ + j]) == wanted[static_cast<std::size_t>(j)]) ++j;
                if (j == n) {
                    hit = position_;
                    break;
                }
            }
            ++position_;
        }
        if (position_ > start) {
            if (!scratch_.empty()) scratch_.push_back(u' ');
            scratch_.append(units_ + start, static_cast<std::size_t>(position_ - start));
        }
        if (hit >= 0) {
            position_ = hit + n;
            return KString(std::u16string_view(scratch_));
        }
    }
}
