#pragma once
// KStringScanner: the inverse of the formatter. The input text is matched
// against a format text in the constructor; the text standing at each
// argument place is captured, and the getters then hand the captured items
// out as numbers in argument order. Matching stops silently at the first
// mismatch: ItemCount() tells how many places were met, so callers compare
// it with what they expected (e.g. scan "{0},{1}" and, when the count is not
// 2, scan again with "{0};{1}").
#include "core/text/strings/KString.h"

#include <cstdint>

class KStringScanner {
public:
    // Throws KException "Formatting string ends in an argument specification."
    // when the format text ends inside an argument place.
    KStringScanner(KString format, const KString& input);

    // Each getter reads the item at the read index; once the read index has
    // reached the item count a getter changes nothing.
    KStringScanner& GetInt64(int64_t& value);    // always advances
    KStringScanner& GetInteger(int32_t& value);  // advances only when a character was read
    KStringScanner& GetInt16(int16_t& value);
    KStringScanner& GetInt8(int8_t& value);
    KStringScanner& GetDouble(double& value);  // ',' accepted as decimal point; always advances
    KStringScanner& GetFloat(float& value);

    int32_t ItemCount() const { return itemCount_; }
    // The captured text of argument number i (empty when not met).
    const KString& Item(int32_t i) const;
    // Whether that text begins with a number: a sign, then a digit, or a
    // decimal point ('.' or ',') and a digit (hexadecimal digits for a hex
    // place). A place that caught a word holds no number at all.
    bool ItemStartsWithNumber(int32_t i) const;

private:
    struct ItemSlot {
        KString text;
        uint8_t flags = 0;
    };
    static constexpr uint8_t kHex = 1;
    static constexpr uint8_t kSign = 2;

    void Match(const KStringBase& format);
    // Parses the current item; returns the characters consumed.
    int32_t ParseCurrent(uint64_t mask, uint64_t& bits) const;

    ItemSlot items_[32];
    KString input_;
    int32_t itemCount_ = 0;
    int32_t readIndex_ = 0;
};
