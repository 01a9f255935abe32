#pragma once
// A tagged value: a number, a text or a binary block. Every attribute and
// node value of the XML trees is one. The empty variant is the empty text.
#include "core/memory/KBuffer.h"
#include "core/text/strings/KString.h"

#include <cstdint>
#include <string_view>

class KStream;

class KVariant {
public:
    enum Type : std::uint32_t {
        TypeInt64 = 0,
        TypeInt32 = 1,
        TypeInt16 = 2,
        TypeInt8 = 3,  // also booleans
        TypeFloat = 4,
        TypeDouble = 5,
        TypeText = 6,
        TypeBinary = 7,
    };

    KVariant() = default;
    KVariant(const KVariant& other);
    KVariant& operator=(const KVariant& other);
    ~KVariant() {
        if (buffer_ != nullptr) ReleaseBuffer();
    }

    // Clear, then copy; a binary block becomes an owned copy.
    void Assign(const KVariant& other);
    // Back to the empty text; the buffer object returns to the pool.
    void Clear();

    std::uint32_t GetType() const { return type_; }

    void SetInt64(std::int64_t value);
    void SetInteger(std::int32_t value);
    void SetInt16(std::int16_t value);
    void SetInt8(std::int8_t value);
    void SetBool(bool value) { SetInt8(value ? 1 : 0); }
    void SetFloat(float value);
    void SetDouble(double value);
    void SetText(const KString& text);
    // Text from 8-bit bytes (each one character 0-255), without a temporary.
    void SetLatin1Text(std::string_view bytes);

    // Conversions between the types; floating-point values round to the
    // nearest integer, ties to even, saturating at the limits of the width
    // they are rounded in. Texts are parsed as an optional '-' and decimal
    // digits, wrapping in the result's width ("300" as bool gives 44).
    std::uint8_t GetBool() const;
    std::int16_t GetInt16() const;
    std::int32_t GetInteger() const;
    std::int64_t GetInt64() const;
    float GetFloat() const;
    double GetDouble() const;
    // Integers in decimal, floats with 6 decimals, doubles with 12
    // significant digits, binary blocks as "$" + base64 of the stored bytes.
    KString GetString() const;
    // The stored text of a text variant, without a copy (the empty text for
    // the other types).
    const KStringBase& StoredText() const { return text_; }
    void GetText(KString& target) const;

    // A binary block of size 0 or the empty text.
    bool IsEmpty() const;
    // A non-text variant becomes the text; a text variant gets it appended.
    void AppendText(const KString& text);

    // Stores a copy of the bytes, deflated (zlib level 9) with compress.
    // A length below 1 leaves the empty text.
    void SetBinary(const void* data, std::int64_t length, bool compress);
    // Writes the binary content (inflated where stored compressed; a text is
    // decoded from its binary text form, inflated when asked and when it is a
    // zlib stream) to output and returns the bytes written. A maximum below 0
    // means no limit. Throws "Not a buffer variant." for numbers. Inflating
    // stops at KCompressionStream::OutsideInputLimit (the values come from
    // stored trees): past it the read throws the stream's limit error.
    std::int64_t ReadBinary(KStream& output, bool inflate, bool dollarMarker, std::int64_t maximum) const;
    // Reads a block stored as a little-endian length (32-bit, or 64-bit for
    // the second form) and the bytes, at position in block; the position moves
    // past both. The range is checked before the variant changes.
    void LoadBinaryBlock(const KBuffer& block, std::int64_t& position, bool compressed);
    void LoadBinaryBlock64(const KBuffer& block, std::int64_t& position, bool compressed);

    // Negative, 0 or positive (see KVariant.cpp for the rules).
    int Compare(const KVariant& other) const;

    // Binary blocks: the stored bytes and whether they are a zlib stream.
    const KBuffer* GetBuffer() const { return buffer_; }
    bool IsCompressed() const { return type_ == TypeBinary && scalar_.bytes[0] != 0; }

private:
    void ReleaseBuffer();
    void TakeBlock(KBuffer&& block, bool compressed);
    void LoadBlock(const KBuffer& block, std::int64_t& position, std::int64_t length, bool compressed);

    std::uint32_t type_ = TypeText;
    union Scalar {
        std::int64_t i64;
        std::int32_t i32;
        std::int16_t i16;
        std::int8_t i8;
        float f32;
        double f64;
        std::uint8_t bytes[8];
    } scalar_ = {0};
    KString24 text_;
    KBuffer* buffer_ = nullptr;
};

// The text form of a variant, as KVariant::GetText gives it.
inline void SetFromVariant(KString& text, const KVariant& value) { value.GetText(text); }
// A variant holding the text (attribute values, tree item ids); the char
// form takes Latin-1.
KVariant TextVariant(const KString& text);
KVariant TextVariant(const char* latin1);
