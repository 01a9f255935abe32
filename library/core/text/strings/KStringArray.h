#pragma once
// A heap array of KStrings with its stable merge sort, sorted insertion and
// joining; Split and SplitWords cut a text into one, SplitFields into a vector.
#include "core/containers/KArray.h"
#include "core/text/strings/KString.h"

#include <vector>

class KStringArray : public KArray<KString> {
public:
    // Appends a copy; returns its index.
    int32_t Add(const KStringBase& text) { return KArray<KString>::Add(KString(text)); }
    int32_t Add(const KString& text) { return KArray<KString>::Add(text); }

    // Stable sort without regard to case and accents (no numeric order).
    void Sort();
    // The same merge sort with the caller's comparison (<0, 0, >0).
    using Comparison = int32_t (*)(const KStringBase& a, const KStringBase& b);
    void SortBy(Comparison compare);

    // Inserts into an array kept in order (without regard to case); returns
    // the index. An equal text goes in front of an equal element.
    int32_t InsertSorted(const KStringBase& text);
    // Where text goes among the elements low .. high of an array kept in
    // order (kcontainer::FindInsertPosition): -1 for high < low, the bound
    // itself for low = high.
    int32_t FindInsertPosition(int32_t low, int32_t high, const KStringBase& text, bool afterEqual) const;
    // In an array kept in order: the index of an equal text, or -1.
    int32_t FindSorted(const KStringBase& text) const;
    // The index of the first element equal to text without regard to case, or -1.
    int32_t IndexOfNoCase(const KStringBase& text) const;

    // The texts of all elements joined without separator.
    void Concatenate(KString& result) const;
};

// Appends the pieces of text between occurrences of separator (an empty
// piece as an empty string; the piece after the last separator only when it
// is not empty).
void Split(const KString& text, char16_t separator, KStringArray& pieces);
// The same where every character with a code of at most 32 is a separator.
void SplitWords(const KString& text, KStringArray& pieces);
// Every piece between separators, the empty ones and the one after the last
// separator included ("a;;b;" gives "a", "", "b", ""), so a list keeps its
// positions; an empty text gives none.
std::vector<KString> SplitFields(const KString& text, char16_t separator);
