#include "io/codecs/KVariant.h"

#include "core/errors/KException.h"
#include "core/memory/KBufferPool.h"
#include "core/text/comparison/KDiacritics.h"
#include "io/codecs/BinaryText.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Nearest integer, ties to even, saturating at the limits of T; NaN gives 0.
template <class T>
T RoundSaturating(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);
    constexpr double kLow = static_cast<double>(std::numeric_limits<T>::min());
    // max + 1 is a power of two and exact in a double.
    constexpr double kHighExclusive = -kLow;
    if (rounded < kLow) return std::numeric_limits<T>::min();
    if (rounded >= kHighExclusive) return std::numeric_limits<T>::max();
    return static_cast<T>(rounded);
}

// Optional '-' and decimal digits up to the first other character, wrapping
// in the unsigned type of the result's width; no blanks, no '+'.
template <class U>
U ParseWrapping(const KStringBase& text) {
    const std::int32_t length = text.Length();
    std::int32_t i = 0;
    bool negative = false;
    if (length > 0 && text.At(0) == u'-') {
        negative = true;
        i = 1;
    }
    U value = 0;
    for (; i < length; ++i) {
        const char16_t ch = text.At(i);
        if (ch < u'0' || ch > u'9') break;
        value = static_cast<U>(value * 10u + static_cast<U>(ch - u'0'));
    }
    return negative ? static_cast<U>(0u - value) : value;
}

int CompareTexts(const KStringBase& a, const KStringBase& b) {
    const std::int32_t la = a.Length();
    const std::int32_t lb = b.Length();
    const std::int32_t n = la > lb ? la : lb;
    for (std::int32_t i = 0; i < n; ++i) {
        const int ca = i < la ? StripDiacritic(a.At(i)) : 0;
        const int cb = i < lb ? StripDiacritic(b.At(i)) : 0;
        if (ca != cb) return ca - cb;
    }
    return 0;
}

int CompareDoubles(double a, double b) {
    const double d = a - b;
    if (d < -1e-10) return -1;
    if (d > 1e-10) return 1;
    return 0;
}

constexpr std::int64_t kChunk = 65536;

// Reads an inflating stream into output in chunks of up to 65536 bytes until
// a chunk comes back short or maximum bytes are done.
std::int64_t InflateInto(KZLIBStream& inflater, KStream& output, std::int64_t maximum) {
    std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[kChunk]);
    std::int64_t total = 0;
    while (maximum < 0 || total < maximum) {
        std::int64_t want = kChunk;
        if (maximum >= 0 && maximum - total < want) want = maximum - total;
        const std::int64_t got = inflater.Read(chunk.get(), want);
        if (got > 0) {
            output.Write(chunk.get(), got);
            total += got;
        }
        if (got < want) break;
    }
    return total;
}

std::int64_t ReadLittleEndian(const KBuffer& block, std::int64_t position, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | block.GetData()[position + i];
    if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int64_t>(value);
}

}  // namespace

KVariant::KVariant(const KVariant& other) : type_(other.type_), scalar_(other.scalar_), text_(other.text_) {
    if (other.buffer_ != nullptr) {
        KBuffer* buffer = KBufferPool::Global().New();
        try {
            *buffer = *other.buffer_;
        } catch (...) {
            KBufferPool::Global().Delete(buffer);
            throw;
        }
        buffer_ = buffer;
    }
}

KVariant& KVariant::operator=(const KVariant& other) {
    if (this != &other) Assign(other);
    return *this;
}

void KVariant::ReleaseBuffer() {
    if (buffer_ != nullptr) {
        KBufferPool::Global().Delete(buffer_);
        buffer_ = nullptr;
    }
}

void KVariant::Clear() {
    type_ = TypeText;
    scalar_.i64 = 0;
    // Most variants set hold the empty text already: no string work then.
    if (!(text_.Is8Bit() && text_.IsEmpty())) text_ = KString();
    ReleaseBuffer();
}

void KVariant::Assign(const KVariant& other) {
    if (this == &other) return;
    Clear();
    type_ = other.type_;
    scalar_ = other.scalar_;
    if (other.type_ == TypeBinary && other.buffer_ != nullptr) {
        KBuffer* buffer = KBufferPool::Global().New();
        try {
            *buffer = *other.buffer_;
        } catch (...) {
            KBufferPool::Global().Delete(buffer);
            Clear();
            throw;
        }
        buffer_ = buffer;
    } else if (other.type_ == TypeText) {
        text_ = other.text_;
    }
}

void KVariant::SetInt64(std::int64_t value) {
    Clear();
    type_ = TypeInt64;
    scalar_.i64 = value;
}

void KVariant::SetInteger(std::int32_t value) {
    Clear();
    type_ = TypeInt32;
    scalar_.i32 = value;
}

void KVariant::SetInt16(std::int16_t value) {
    Clear();
    type_ = TypeInt16;
    scalar_.i16 = value;
}

void KVariant::SetInt8(std::int8_t value) {
    Clear();
    type_ = TypeInt8;
    scalar_.i8 = value;
}

void KVariant::SetFloat(float value) {
    Clear();
    type_ = TypeFloat;
    scalar_.f32 = value;
}

void KVariant::SetDouble(double value) {
    Clear();
    type_ = TypeDouble;
    scalar_.f64 = value;
}

void KVariant::SetText(const KString& text) {
    Clear();
    text_ = text;
}

void KVariant::SetLatin1Text(std::string_view bytes) {
    // The old text goes with the assignment below.
    if (type_ != TypeText || buffer_ != nullptr) Clear();
    text_.AssignLatin1(bytes);
}

std::uint8_t KVariant::GetBool() const {
    switch (type_) {
    case TypeInt64: return scalar_.i64 != 0;
    case TypeInt32: return scalar_.i32 != 0;
    case TypeInt16: return scalar_.i16 != 0;
    case TypeInt8: return static_cast<std::uint8_t>(scalar_.i8);
    case TypeFloat: return std::fabs(scalar_.f32) >= 1e-10;
    case TypeDouble: return std::fabs(scalar_.f64) >= 1e-10;
    case TypeText: return ParseWrapping<std::uint8_t>(text_);
    default: return 0;
    }
}

std::int16_t KVariant::GetInt16() const {
    switch (type_) {
    case TypeInt64: return static_cast<std::int16_t>(scalar_.i64);
    case TypeInt32: return static_cast<std::int16_t>(scalar_.i32);
    case TypeInt16: return scalar_.i16;
    case TypeInt8: return scalar_.i8;
    case TypeFloat: return static_cast<std::int16_t>(RoundSaturating<std::int32_t>(scalar_.f32));
    case TypeDouble: return static_cast<std::int16_t>(RoundSaturating<std::int32_t>(scalar_.f64));
    case TypeText: return static_cast<std::int16_t>(ParseWrapping<std::uint16_t>(text_));
    default: return 0;
    }
}

std::int32_t KVariant::GetInteger() const {
    switch (type_) {
    case TypeInt64: return static_cast<std::int32_t>(scalar_.i64);
    case TypeInt32: return scalar_.i32;
    case TypeInt16: return scalar_.i16;
    case TypeInt8: return scalar_.i8;
    case TypeFloat: return RoundSaturating<std::int32_t>(scalar_.f32);
    case TypeDouble: return RoundSaturating<std::int32_t>(scalar_.f64);
    case TypeText: return static_cast<std::int32_t>(ParseWrapping<std::uint32_t>(text_));
    default: return 0;
    }
}

std::int64_t KVariant::GetInt64() const {
    switch (type_) {
    case TypeInt64: return scalar_.i64;
    case TypeInt32: return scalar_.i32;
    case TypeInt16: return scalar_.i16;
    case TypeInt8: return scalar_.i8;
    // Rounded in 64 bits, so values beyond the 32-bit range survive.
    case TypeFloat: return RoundSaturating<std::int64_t>(scalar_.f32);
    case TypeDouble: return RoundSaturating<std::int64_t>(scalar_.f64);
    case TypeText: return static_cast<std::int64_t>(ParseWrapping<std::uint64_t>(text_));
    default: return 0;
    }
}

double KVariant::GetDouble() const {
    switch (type_) {
    case TypeInt64: return static_cast<double>(scalar_.i64);
    case TypeInt32: return scalar_.i32;
    case TypeInt16: return scalar_.i16;
    case TypeInt8: return scalar_.i8;
    case TypeFloat: return scalar_.f32;
    case TypeDouble: return scalar_.f64;
    case TypeText: return text_.ToDouble();
    default: return 0;
    }
}

float KVariant::GetFloat() const { return static_cast<float>(GetDouble()); }

KString KVariant::GetString() const {
    switch (type_) {
    case TypeInt64: return KString::FromInteger(scalar_.i64);
    case TypeInt32: return KString::FromInteger(scalar_.i32);
    case TypeInt16: return KString::FromInteger(scalar_.i16);
    case TypeInt8: return KString::FromInteger(scalar_.i8);
    case TypeFloat: return KString::FromDouble(scalar_.f32, 6);
    case TypeDouble: return KString::FromDouble(scalar_.f64, 12);
    case TypeText: return KString(text_);
    case TypeBinary: {
        KString result;
        if (buffer_ == nullptr || buffer_->GetSize() == 0) {
            result = KString("$");
            return result;
        }
        KMemoryStream input;
        input.Attach(buffer_->GetData(), buffer_->GetSize());
        EncodeBinaryText(input, result, true, true);
        return result;
    }
    default: return KString();
    }
}

void KVariant::GetText(KString& target) const { target = GetString(); }

bool KVariant::IsEmpty() const {
    if (type_ == TypeBinary) return buffer_ == nullptr || buffer_->GetSize() == 0;
    if (type_ == TypeText) return text_.IsEmpty();
    return false;
}

void KVariant::AppendText(const KString& text) {
    if (type_ != TypeText) {
        // A binary variant keeps its buffer object until it is cleared.
        type_ = TypeText;
        scalar_.i64 = 0;
        text_ = text;
        return;
    }
    text_.Append(text);
}

void KVariant::TakeBlock(KBuffer&& block, bool compressed) {
    KBuffer* buffer = KBufferPool::Global().New();
    *buffer = static_cast<KBuffer&&>(block);
    type_ = TypeBinary;
    scalar_.i64 = 0;
    scalar_.bytes[0] = compressed ? 1 : 0;
    buffer_ = buffer;
}

void KVariant::SetBinary(const void* data, std::int64_t length, bool compress) {
    Clear();
    if (length < 1) return;
    KMemoryStream stream;
    if (compress) {
        KZLIBStream deflater;
        deflater.Attach(&stream, true, 100);
        deflater.Write(data, length);
        deflater.Finish();
        deflater.Close();
    } else {
        stream.Write(data, length);
    }
    TakeBlock(stream.Detach(), compress);
}

std::int64_t KVariant::ReadBinary(KStream& output, bool inflate, bool dollarMarker, std::int64_t maximum) const {
    if (type_ <= TypeDouble) throw KException("Not a buffer variant.", KException::General);
    if (type_ == TypeBinary) {
        if (buffer_ == nullptr) return 0;
        if (!IsCompressed()) {
            std::int64_t n = buffer_->GetSize();
            if (maximum >= 0 && maximum < n) n = maximum;
            if (n > 0) output.Write(buffer_->GetData(), n);
            return n > 0 ? n : 0;
        }
        KMemoryStream source;
        source.Attach(buffer_->GetData(), buffer_->GetSize());
        KZLIBStream inflater;
        inflater.SetReadLimit(KCompressionStream::OutsideInputLimit());
        inflater.Attach(&source, false, 100);
        return InflateInto(inflater, output, maximum);
    }
    if (type_ != TypeText) return 0;

    KMemoryStream decoded;
    DecodeBinaryText(decoded, text_, dollarMarker);
    decoded.Seek(0, 0);
    if (inflate) {
        KMemoryStream inflated;
        bool isZlib = true;
        KZLIBStream inflater;
        inflater.SetReadLimit(KCompressionStream::OutsideInputLimit());
        try {
            inflater.Attach(&decoded, false, 100);
            InflateInto(inflater, inflated, maximum);
        } catch (const KException&) {
            // A stream that inflated past the limit is a bomb, not plain
            // bytes that happen to fail as zlib.
            if (inflater.LimitPassed()) throw;
            // Not a zlib stream: the decoded bytes are the value.
            isZlib = false;
        }
        if (isZlib) {
            inflated.Seek(0, 0);
            return CopyStream(inflated, output, inflated.GetSize());
        }
        decoded.Seek(0, 0);
    }
    std::int64_t n = decoded.GetSize();
    if (maximum >= 0 && maximum < n) n = maximum;
    return CopyStream(decoded, output, n);
}

void KVariant::LoadBlock(const KBuffer& block, std::int64_t& position, std::int64_t length, bool compressed) {
    block.CheckRange(position, length);
    KBuffer copy;
    copy.Resize(length);
    if (length > 0) std::memcpy(copy.GetData(), block.GetData() + position, static_cast<std::size_t>(length));
    ReleaseBuffer();
    text_ = KString();
    TakeBlock(static_cast<KBuffer&&>(copy), compressed);
    position += length;
}

void KVariant::LoadBinaryBlock(const KBuffer& block, std::int64_t& position, bool compressed) {
    block.CheckRange(position, 4);
    const std::int64_t length = ReadLittleEndian(block, position, 4);
    position += 4;
    LoadBlock(block, position, length, compressed);
}

void KVariant::LoadBinaryBlock64(const KBuffer& block, std::int64_t& position, bool compressed) {
    block.CheckRange(position, 8);
    const std::int64_t length = ReadLittleEndian(block, position, 8);
    position += 8;
    LoadBlock(block, position, length, compressed);
}

int KVariant::Compare(const KVariant& other) const {
    if (type_ == other.type_) {
        switch (type_) {
        case TypeInt64: return scalar_.i64 < other.scalar_.i64 ? -1 : scalar_.i64 > other.scalar_.i64 ? 1 : 0;
        case TypeInt32: return scalar_.i32 < other.scalar_.i32 ? -1 : scalar_.i32 > other.scalar_.i32 ? 1 : 0;
        case TypeInt16: return scalar_.i16 - other.scalar_.i16;
        case TypeInt8: return scalar_.i8 - other.scalar_.i8;
        case TypeFloat: return CompareDoubles(scalar_.f32, other.scalar_.f32);
        case TypeDouble: return CompareDoubles(scalar_.f64, other.scalar_.f64);
        case TypeText: return CompareTexts(text_, other.text_);
        case TypeBinary: {
            const std::int64_t a = buffer_ != nullptr ? buffer_->GetSize() : 0;
            const std::int64_t b = other.buffer_ != nullptr ? other.buffer_->GetSize() : 0;
            if (a != b) return a < b ? -1 : 1;
            if (a == 0) return 0;
            const int c = std::memcmp(buffer_->GetData(), other.buffer_->GetData(), static_cast<std::size_t>(a));
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        default: return 0;
        }
    }
    if (type_ > TypeDouble || other.type_ > TypeDouble) return CompareTexts(GetString(), other.GetString());
    return CompareDoubles(GetDouble(), other.GetDouble());
}

KVariant TextVariant(const KString& text) {
    KVariant value;
    value.SetText(text);
    return value;
}

KVariant TextVariant(const char* latin1) { return TextVariant(KString::FromLatin1(latin1)); }
