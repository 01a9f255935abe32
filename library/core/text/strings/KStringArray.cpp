#include "core/text/strings/KStringArray.h"

#include "core/containers/KMergeSort.h"
#include "core/containers/KSortedArray.h"
#include "core/text/comparison/KStringOrder.h"

namespace {
struct ElementOrder {
    using Key = KStringBase;
    static const Key& KeyOf(const KString& s) { return s; }
    static int32_t Compare(const Key& a, const Key& b) { return kcontainer::CompareStringsNoCase(a, b); }
};
}  // namespace

void KStringArray::Sort() { SortBy(&kcontainer::CompareStringsNoCase); }

void KStringArray::SortBy(Comparison compare) {
    kcontainer::MergeSortBytes(
        data_, count_, [compare](const KString& left, const KString& right) { return compare(right, left) < 0; });
}

int32_t KStringArray::InsertSorted(const KStringBase& text) {
    KString copy(text);
    int32_t index = kcontainer::SortedInsertIndex<KString, ElementOrder>(data_, count_, copy);
    return InsertAt(index, copy);
}

int32_t KStringArray::FindInsertPosition(int32_t low, int32_t high, const KStringBase& text, bool afterEqual) const {
    return kcontainer::FindInsertPosition(
        low, high, [&](int32_t i) { return kcontainer::CompareStringsNoCase(data_[i], text); }, afterEqual);
}

int32_t KStringArray::FindSorted(const KStringBase& text) const {
    return kcontainer::SortedFind<KString, ElementOrder>(data_, count_, text);
}

int32_t KStringArray::IndexOfNoCase(const KStringBase& text) const {
    for (int32_t i = 0; i < count_; ++i)
        if (kcontainer::CompareStringsNoCase(data_[i], text) == 0) return i;
    return -1;
}

void KStringArray::Concatenate(KString& result) const {
    result = KString();
    int32_t total = 0;
    for (int32_t i = 0; i < count_; ++i) total += data_[i].Length();
    if (total == 0) return;
    result.Reserve(total);
    char16_t* out = result.WritableChars();
    int32_t at = 0;
    for (int32_t i = 0; i < count_; ++i) {
        const KString& s = data_[i];
        for (int32_t j = 0; j < s.Length(); ++j) out[at++] = s.At(j);
    }
    result.SetLength(total);
}

namespace {
template <typename IsSeparator>
void SplitBy(const KString& text, KStringArray& pieces, IsSeparator isSeparator) {
    const int32_t length = text.Length();
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (isSeparator(text.At(i))) {
            pieces.Add(text.Mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < length) pieces.Add(text.Mid(start, length - start));
}
}  // namespace

void Split(const KString& text, char16_t separator, KStringArray& pieces) {
    SplitBy(text, pieces, [separator](char16_t c) { return c == separator; });
}

void SplitWords(const KString& text, KStringArray& pieces) {
    SplitBy(text, pieces, [](char16_t c) { return c <= 32; });
}

std::vector<KString> SplitFields(const KString& text, char16_t separator) {
    std::vector<KString> fields;
    if (text.IsEmpty()) return fields;
    int32_t start = 0;
    for (;;) {
        const int32_t at = text.FindChar(separator, start);
        if (at < 0) {
            fields.push_back(text.Mid(start));
            return fields;
        }
        fields.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
}
