#include "hosts/shared/KShorten.h"

#include <algorithm>
#include <vector>

namespace {

struct Word {
    int32_t start;
    int32_t length;
};

char16_t Capital(char16_t ch) { return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - u'a' + u'A') : ch; }

KString Join(const KString& text, const std::vector<Word>& words, int32_t cut) {
    KString result;
    for (const Word& word : words) {
        const int32_t n = std::min(word.length, cut);
        for (int32_t i = 0; i < n; ++i) {
            const char16_t ch = text.At(word.start + i);
            result.AppendChar(i == 0 ? Capital(ch) : ch);
        }
    }
    return result;
}

}  // namespace

KString Shorten(const KString& text, int32_t length) {
    const int32_t total = text.Length();
    if (length >= total) return text;
    // Every separator ends a word, so runs of blanks give empty words.
    std::vector<Word> words;
    int32_t start = 0;
    for (int32_t i = 0; i <= total; ++i) {
        if (i == total || text.At(i) <= 32) {
            words.push_back({start, i - start});
            start = i + 1;
        }
    }
    int32_t sum = 0;
    int32_t longest = 0;
    for (const Word& word : words) {
        sum += word.length;
        longest = std::max(longest, word.length);
    }
    if ((sum == 0 && length >= 0) || length >= sum) return Join(text, words, longest);
    int32_t n = longest;
    while (n > 1) {
        --n;
        int32_t s = 0;
        for (const Word& word : words) s += std::min(n, word.length);
        if (s <= length) return Join(text, words, n);
    }
    KString initials = Join(text, words, 1);
    if (initials.Length() > length) initials = initials.Mid(0, std::max(length, 0));
    return initials;
}
