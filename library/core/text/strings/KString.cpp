#include "core/text/strings/KString.h"

#include "core/text/strings/KLatin1.h"
#include "platform/runtime/NumberText.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <ostream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const char kEmptyText[1] = {0};

// Shared block: [int32 capacity in bytes][int32 reference count][units][0].
constexpr int32_t kHeaderBytes = 8;

int32_t* HeaderOf(const char16_t* units) { return reinterpret_cast<int32_t*>(const_cast<char16_t*>(units)) - 2; }

int32_t BlockBytesFor(int32_t n) {
    int64_t need = 2 * static_cast<int64_t>(n) + 10;
    int64_t size = 16;
    while (size < need) size *= 2;
    if (size > 0x40000000) size = need;  // beyond 1 GiB: exact size rather than overflow
    return static_cast<int32_t>(size);
}

char16_t* NewBlock(int32_t n) {
    int32_t bytes = BlockBytesFor(n);
    int32_t* header = static_cast<int32_t*>(::operator new(static_cast<std::size_t>(bytes)));
    header[0] = bytes;
    header[1] = 1;
    return reinterpret_cast<char16_t*>(header + 2);
}

void AddRef(char16_t* units) { std::atomic_ref<int32_t>(HeaderOf(units)[1]).fetch_add(1, std::memory_order_relaxed); }

void ReleaseBlock(char16_t* units) {
    int32_t* header = HeaderOf(units);
    if (std::atomic_ref<int32_t>(header[1]).fetch_sub(1, std::memory_order_acq_rel) == 1) { ::operator delete(header); }
}

int32_t RefCount(const char16_t* units) {
    return std::atomic_ref<int32_t>(HeaderOf(units)[1]).load(std::memory_order_relaxed);
}

void Widen(char16_t* dst, const char* src, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    // Sixteen characters at a time: loaded texts (names, values) are widened
    // by the thousand.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    auto eight = [&](int32_t at) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), _mm_unpacklo_epi8(bytes, zero));
    };
    if (n - i >= 8) {
        eight(i);
        i += 8;
    }
    if (n >= 8) {
        // The last few with the last eight, overlapping what is done already.
        if (i < n) eight(n - 8);
        return;
    }
    if (n >= 4) {
        // Short texts: two overlapping groups of four.
        std::uint32_t head, tail;
        std::memcpy(&head, src, 4);
        std::memcpy(&tail, src + n - 4, 4);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + n - 4),
                         _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(tail)), zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst),
                         _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(head)), zero));
        return;
    }
#endif
    for (; i < n; ++i) dst[i] = static_cast<unsigned char>(src[i]);
}

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Reads the characters of any string the same way, 8-bit or 16-bit.
struct Chars {
    const char* p8;
    const char16_t* p16;
    char16_t operator[](int32_t i) const {
        return p8 ? static_cast<char16_t>(static_cast<unsigned char>(p8[i])) : p16[i];
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Access

const char16_t* KStringBase::Chars16() const {
    switch (kind_) {
    case Kind::Inline: return InlineUnits();
    case Kind::Shared: return slot_.text16;
    default: return nullptr;
    }
}

char16_t KStringBase::At(int32_t i) const {
    if (i < 0 || i > length_) return 0;
    if (kind_ == Kind::Borrowed) return static_cast<unsigned char>(slot_.text8[i]);
    return Chars16()[i];
}

int32_t KStringBase::ShareCount() const { return kind_ == Kind::Shared ? RefCount(slot_.text16) : 0; }

int32_t KStringBase::BlockBytes() const { return kind_ == Kind::Shared ? HeaderOf(slot_.text16)[0] : 0; }

static Chars CharsOf(const KStringBase& s) {
    if (s.Is8Bit()) return Chars{s.Chars8(), nullptr};
    return Chars{nullptr, s.Chars16()};
}

// ---------------------------------------------------------------------------
// Construction, copy rules and release

void KStringBase::InitEmpty() {
    length_ = 0;
    kind_ = Kind::Borrowed;
    slot_.text8 = kEmptyText;
}

void KStringBase::InitBorrowed(const char* text, int32_t length) {
    if (!text) {
        InitEmpty();
        return;
    }
    length_ = length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
    kind_ = Kind::Borrowed;
    slot_.text8 = text;
}

inline char16_t* KStringBase::InitStorage(int32_t cap, int32_t length) {
    if (length <= cap - 1) {
        kind_ = Kind::Inline;
        return InlineUnits();
    }
    kind_ = Kind::Shared;
    return slot_.text16 = NewBlock(length);
}

void KStringBase::InitUtf16(int32_t cap, const char16_t* text, int32_t length) {
    if (!text) {
        InitEmpty();
        return;
    }
    if (length < 0) {
        length = 0;
        while (text[length]) ++length;
    }
    char16_t* dst = InitStorage(cap, length);
    if (length) std::memcpy(dst, text, static_cast<std::size_t>(length) * 2);
    dst[length] = 0;
    length_ = length;
}

void KStringBase::InitLatin1(int32_t cap, const char* text, int32_t length) {
    if (!text || length <= 0) {
        InitEmpty();
        return;
    }
    char16_t* dst = InitStorage(cap, length);
    Widen(dst, text, length);
    dst[length] = 0;
    length_ = length;
}

void KStringBase::ReleaseShared() noexcept { ReleaseBlock(slot_.text16); }

void KStringBase::AssignLatin1Impl(int32_t cap, const char* text, int32_t length) {
    if (!text || length <= 0) {
        Release();
        InitEmpty();
        return;
    }
    if (length > cap - 1) {
        // The new block first: a failed allocation leaves the old text.
        char16_t* block = NewBlock(length);
        Widen(block, text, length);
        block[length] = 0;
        Release();
        kind_ = Kind::Shared;
        slot_.text16 = block;
        length_ = length;
        return;
    }
    Release();
    kind_ = Kind::Inline;
    Widen(InlineUnits(), text, length);
    InlineUnits()[length] = 0;
    length_ = length;
}

void KStringBase::CopyFrom(int32_t cap, const KStringBase& src) {
    length_ = src.length_;
    if (src.kind_ == Kind::Borrowed) {
        kind_ = Kind::Borrowed;
        slot_.text8 = src.slot_.text8;
        return;
    }
    const char16_t* from = src.Chars16();
    if (src.length_ <= cap - 1) {
        kind_ = Kind::Inline;
        std::memcpy(InlineUnits(), from, (static_cast<std::size_t>(src.length_) + 1) * 2);
        return;
    }
    kind_ = Kind::Shared;
    if (src.kind_ == Kind::Shared) {
        AddRef(src.slot_.text16);
        slot_.text16 = src.slot_.text16;
        return;
    }
    slot_.text16 = NewBlock(src.length_);
    std::memcpy(slot_.text16, from, (static_cast<std::size_t>(src.length_) + 1) * 2);
}

void KStringBase::MoveFrom(int32_t cap, KStringBase& src) {
    if (src.kind_ == Kind::Shared) {
        length_ = src.length_;
        kind_ = Kind::Shared;
        slot_.text16 = src.slot_.text16;
        src.InitEmpty();
        return;
    }
    CopyFrom(cap, src);
}

void KStringBase::AssignFrom(int32_t cap, const KStringBase& src) {
    if (this == &src) return;
    // Take the new reference before dropping the old one: the source may be
    // the last other holder of our block.
    if (src.kind_ == Kind::Shared && kind_ == Kind::Shared && src.slot_.text16 == slot_.text16) {
        length_ = src.length_;
        return;
    }
    Release();
    CopyFrom(cap, src);
}

// ---------------------------------------------------------------------------
// Storage

void KStringBase::MakeUniqueImpl(int32_t cap) {
    if (kind_ == Kind::Inline) return;
    if (kind_ == Kind::Shared && RefCount(slot_.text16) < 2) return;
    char16_t* dst;
    bool toInline = length_ <= cap - 1;
    dst = toInline ? nullptr : NewBlock(length_);
    if (kind_ == Kind::Shared) {
        char16_t* old = slot_.text16;
        if (toInline) {
            std::memcpy(InlineUnits(), old, (static_cast<std::size_t>(length_) + 1) * 2);
            kind_ = Kind::Inline;
        } else {
            std::memcpy(dst, old, (static_cast<std::size_t>(length_) + 1) * 2);
            slot_.text16 = dst;
        }
        // Released only after the copy, so another holder cannot free it under us.
        ReleaseBlock(old);
        return;
    }
    const char* text = slot_.text8;
    if (toInline) {
        char16_t* in = InlineUnits();
        Widen(in, text, length_);
        in[length_] = 0;
        kind_ = Kind::Inline;
    } else {
        Widen(dst, text, length_);
        dst[length_] = 0;
        slot_.text16 = dst;
        kind_ = Kind::Shared;
    }
}

void KStringBase::ReserveImpl(int32_t cap, int32_t n) {
    if (n < 0) n = 0;
    int32_t keep = n < length_ ? n : length_;
    if (kind_ == Kind::Inline) {
        if (n < cap) return;
        char16_t* block = NewBlock(n);
        std::memcpy(block, InlineUnits(), static_cast<std::size_t>(keep) * 2);
        block[keep] = 0;
        slot_.text16 = block;
        kind_ = Kind::Shared;
        length_ = keep;
        return;
    }
    if (kind_ == Kind::Shared && RefCount(slot_.text16) < 2) {
        int32_t need = BlockBytesFor(n);
        int32_t* header = HeaderOf(slot_.text16);
        if (header[0] >= need) return;
        // Grow the private block; the text and the length stay as they are.
        int32_t* grown = static_cast<int32_t*>(::operator new(static_cast<std::size_t>(need)));
        std::memcpy(grown, header, static_cast<std::size_t>(header[0]));
        grown[0] = need;
        ::operator delete(header);
        slot_.text16 = reinterpret_cast<char16_t*>(grown + 2);
        return;
    }
    // Borrowed, or shared with other holders: new private storage.
    char16_t* dst;
    bool toInline = n <= cap - 1;
    char16_t* block = toInline ? nullptr : NewBlock(n);
    dst = toInline ? InlineUnits() : block;
    if (kind_ == Kind::Borrowed) {
        Widen(dst, slot_.text8, keep);
        dst[keep] = 0;
    } else {
        char16_t* old = slot_.text16;
        std::memcpy(dst, old, static_cast<std::size_t>(keep) * 2);
        dst[keep] = 0;
        ReleaseBlock(old);
    }
    if (toInline) {
        kind_ = Kind::Inline;
    } else {
        kind_ = Kind::Shared;
        slot_.text16 = block;
    }
    length_ = keep;
}

char16_t* KStringBase::WritableImpl(int32_t cap) {
    MakeUniqueImpl(cap);
    return kind_ == Kind::Inline ? InlineUnits() : slot_.text16;
}

int32_t KStringBase::CapacityImpl(int32_t cap) const {
    switch (kind_) {
    case Kind::Inline: return cap - 1;
    case Kind::Shared: return (HeaderOf(slot_.text16)[0] - kHeaderBytes - 2) / 2;
    default: return 0;
    }
}

void KStringBase::SetLengthImpl(int32_t cap, int32_t n) {
    char16_t* p = WritableImpl(cap);
    int32_t room = CapacityImpl(cap);
    if (n < 0) n = 0;
    if (n > room) n = room;
    p[n] = 0;
    length_ = n;
}

// ---------------------------------------------------------------------------
// Edits

void KStringBase::AppendImpl(int32_t cap, const KStringBase& other) {
    int32_t add = other.length_;
    if (add == 0) return;
    int32_t old = length_;
    ReserveImpl(cap, old + add);
    char16_t* dst = (kind_ == Kind::Inline ? InlineUnits() : slot_.text16) + old;
    // Read the other text only now: it may be this very string.
    if (other.kind_ == Kind::Borrowed)
        Widen(dst, other.slot_.text8, add);
    else
        std::memmove(dst, other.Chars16(), static_cast<std::size_t>(add) * 2);
    dst[add] = 0;
    length_ = old + add;
}

void KStringBase::AppendCharImpl(int32_t cap, char16_t ch) {
    int32_t old = length_;
    ReserveImpl(cap, old + 1);
    char16_t* dst = kind_ == Kind::Inline ? InlineUnits() : slot_.text16;
    dst[old] = ch;
    dst[old + 1] = 0;
    length_ = old + 1;
}

void KStringBase::DeleteImpl(int32_t cap, int32_t start, int32_t count) {
    if (start < 0) return;
    if (count > length_ - start) count = length_ - start;
    if (count < 1) return;
    char16_t* p = WritableImpl(cap);
    std::memmove(p + start, p + start + count, (static_cast<std::size_t>(length_ - start - count) + 1) * 2);
    length_ -= count;
}

void KStringBase::ReplaceRangeImpl(int32_t cap, int32_t index, int32_t count, const KStringBase& other) {
    if (&other == this) {
        KString copy(*this);
        ReplaceRangeImpl(cap, index, count, copy);
        return;
    }
    if (index < 0) index = 0;  // a negative index is taken as the start
    DeleteImpl(cap, index, count);
    int32_t add = other.length_;
    ReserveImpl(cap, length_ + add);
    if (index > length_) index = length_;
    char16_t* p = kind_ == Kind::Inline ? InlineUnits() : slot_.text16;
    std::memmove(p + index + add, p + index, (static_cast<std::size_t>(length_ - index) + 1) * 2);
    if (other.kind_ == Kind::Borrowed)
        Widen(p + index, other.slot_.text8, add);
    else if (add)
        std::memcpy(p + index, other.Chars16(), static_cast<std::size_t>(add) * 2);
    length_ += add;
}

int32_t KStringBase::ReplaceImpl(int32_t cap, char16_t from, char16_t to) {
    if (length_ == 0) return 0;
    char16_t* p = WritableImpl(cap);
    int32_t n = 0;
    for (int32_t i = 0; i < length_; ++i) {
        if (p[i] == from) {
            p[i] = to;
            ++n;
        }
    }
    return n;
}

int32_t KStringBase::ReplaceCharImpl(int32_t cap, char16_t ch, const KStringBase& other) {
    if (&other == this) {
        KString copy(*this);
        return ReplaceCharImpl(cap, ch, copy);
    }
    KString pattern = KString::FromChar(ch);
    int32_t count = 0;
    int32_t pos = 0;
    for (;;) {
        int32_t found = FindNoCase(pattern, pos);
        if (found < 0) return count;
        ReplaceRangeImpl(cap, found, 1, other);
        ++count;
        pos = found + other.length_;
    }
}

void KStringBase::MakeLowerImpl(int32_t cap) {
    char16_t* p = WritableImpl(cap);
    for (int32_t i = 0; i < length_; ++i) p[i] = Lower(p[i]);
}

void KStringBase::MakeUpperAsciiImpl(int32_t cap) {
    char16_t* p = WritableImpl(cap);
    for (int32_t i = 0; i < length_; ++i)
        if (p[i] >= u'a' && p[i] <= u'z') p[i] = static_cast<char16_t>(p[i] - 32);
}

int32_t KStringBase::ReplaceEachCharImpl(int32_t cap, const KStringBase& characters, const KStringBase& replacement) {
    // Copies, so that either argument may be this string itself.
    const KString set(characters);
    const KString with(replacement);
    int32_t count = 0;
    for (int32_t i = 0; i < set.Length(); ++i) count += ReplaceCharImpl(cap, set.At(i), with);
    return count;
}

void KStringBase::FilterImpl(int32_t cap, bool (*keep)(char16_t, void*), void* context) {
    if (length_ == 0) return;
    char16_t* p = WritableImpl(cap);
    int32_t n = 0;
    for (int32_t i = 0; i < length_; ++i) {
        if (keep(p[i], context)) p[n++] = p[i];
    }
    p[n] = 0;
    length_ = n;
}

static bool IsBlankOrDigit(char16_t c) { return c <= 32 || (c >= u'0' && c <= u'9'); }

void KStringBase::TrimLeftBlanksAndDigitsImpl(int32_t cap) { TrimLeftWhile(cap, IsBlankOrDigit); }

void KStringBase::TrimRightBlanksAndDigitsImpl(int32_t cap) { TrimRightWhile(cap, IsBlankOrDigit); }

void KStringBase::TrimLeftWhile(int32_t cap, bool (*drop)(char16_t)) {
    char16_t* units = WritableImpl(cap);
    int32_t first = 0;
    while (first < length_ && drop(units[first])) ++first;
    if (first == 0) return;
    // The tail moves with its terminator.
    std::memmove(units, units + first, sizeof(char16_t) * static_cast<std::size_t>(length_ - first + 1));
    length_ -= first;
}

void KStringBase::TrimRightWhile(int32_t cap, bool (*drop)(char16_t)) {
    char16_t* units = WritableImpl(cap);
    int32_t end = length_;
    while (end > 0 && drop(units[end - 1])) --end;
    units[end] = 0;
    length_ = end;
}

// ---------------------------------------------------------------------------
// Extraction

void KStringBase::MidImpl(KStringBase& out, int32_t outCap, int32_t start, int32_t count) const {
    if (start < 1) start = 0;
    if (start > length_) start = length_;
    if (count > length_ - start) count = length_ - start;
    out.Release();
    if (count < 1) {
        out.InitEmpty();
        return;
    }
    if (start == 0 && count == length_) {
        out.CopyFrom(outCap, *this);
        return;
    }
    if (kind_ == Kind::Borrowed)
        out.InitLatin1(outCap, slot_.text8 + start, count);
    else
        out.InitUtf16(outCap, Chars16() + start, count);
}

// ---------------------------------------------------------------------------
// Search

static bool MatchAt(const Chars& s, int32_t i, const Chars& lowered, int32_t plen, bool fold) {
    for (int32_t j = 0; j < plen; ++j) {
        char16_t c = s[i + j];
        if (fold) c = Lower(c);
        if (c != lowered[j]) return false;
    }
    return true;
}

int32_t KStringBase::FindNoCase(const KString& pattern, int32_t start) const {
    int32_t plen = pattern.Length();
    if (plen == 0) return -1;
    if (start < 0) start = 0;
    if (start > length_) return -1;
    KString lowered(pattern);
    lowered.MakeLower();
    Chars p = CharsOf(lowered);
    Chars s = CharsOf(*this);
    for (int32_t i = start; i <= length_ - plen; ++i) {
        if (MatchAt(s, i, p, plen, true)) return i;
    }
    return -1;
}

int32_t KStringBase::FindLastNoCase(const KString& pattern, int32_t start) const {
    int32_t plen = pattern.Length();
    if (plen == 0) return -1;
    if (start > length_ - plen) start = length_ - plen;
    if (start < 0) return -1;
    KString lowered(pattern);
    lowered.MakeLower();
    Chars p = CharsOf(lowered);
    Chars s = CharsOf(*this);
    for (int32_t i = start; i >= 0; --i) {
        if (MatchAt(s, i, p, plen, true)) return i;
    }
    return -1;
}

int32_t KStringBase::Find(const KString& pattern, int32_t start) const {
    int32_t plen = pattern.Length();
    if (plen == 0) return -1;
    if (start < 0) start = 0;
    Chars p = CharsOf(pattern);
    Chars s = CharsOf(*this);
    for (int32_t i = start; i <= length_ - plen; ++i) {
        if (MatchAt(s, i, p, plen, false)) return i;
    }
    return -1;
}

int32_t KStringBase::FindChar(char16_t ch, int32_t start) const {
    if (start < 0) start = 0;
    Chars s = CharsOf(*this);
    for (int32_t i = start; i < length_; ++i) {
        if (s[i] == ch) return i;
    }
    return -1;
}

bool KStringBase::StartsWith(const KString& prefix) const {
    int32_t n = prefix.Length();
    return n <= length_ && MatchAt(CharsOf(*this), 0, CharsOf(prefix), n, false);
}

bool KStringBase::EndsWith(const KString& suffix) const {
    int32_t n = suffix.Length();
    return n <= length_ && MatchAt(CharsOf(*this), length_ - n, CharsOf(suffix), n, false);
}

// ---------------------------------------------------------------------------
// Comparison

bool KStringBase::operator==(const KStringBase& other) const {
    if (length_ != other.length_) return false;
    if (kind_ != Kind::Borrowed && other.kind_ != Kind::Borrowed) {
        return std::memcmp(Chars16(), other.Chars16(), static_cast<std::size_t>(length_) * 2) == 0;
    }
    return MatchAt(CharsOf(*this), 0, CharsOf(other), length_, false);
}

bool KStringBase::operator==(const char* latin1) const {
    if (!latin1) return length_ == 0;
    Chars s = CharsOf(*this);
    int32_t i = 0;
    for (; i < length_; ++i) {
        if (latin1[i] == 0 || s[i] != static_cast<unsigned char>(latin1[i])) return false;
    }
    return latin1[i] == 0;
}

bool KStringBase::operator==(const char16_t* text) const {
    if (!text) return length_ == 0;
    Chars s = CharsOf(*this);
    int32_t i = 0;
    for (; i < length_; ++i) {
        if (text[i] == 0 || s[i] != text[i]) return false;
    }
    return text[i] == 0;
}

bool KStringBase::operator<(const KStringBase& other) const {
    Chars a = CharsOf(*this);
    Chars b = CharsOf(other);
    int32_t n = length_ < other.length_ ? length_ : other.length_;
    for (int32_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i];
    }
    return length_ < other.length_;
}

// ---------------------------------------------------------------------------
// Numbers

double KStringBase::ToDouble() const {
    // Narrowed copy with ',' read as '.': a unit above 127 cannot continue a
    // number, so the copy ends there. Short texts need no allocation.
    char local[512];
    std::string heap;
    char* buf = local;
    if (length_ >= static_cast<int32_t>(sizeof local)) {
        heap.resize(static_cast<std::size_t>(length_) + 1);
        buf = heap.data();
    }
    Chars s = CharsOf(*this);
    int32_t n = 0;
    while (n < length_) {
        char16_t c = s[n];
        if (c == 0 || c > 127) break;
        buf[n++] = c == u',' ? '.' : static_cast<char>(c);
    }
    buf[n] = 0;
    return platform::ParseDecimal(buf);
}

void KStringBase::FromIntegerImpl(int32_t cap, int64_t value, int radix, int width, char16_t fill) {
    static const char kDigits[] = "0123456789ABCDEF";
    if (radix < 2) radix = 2;
    if (radix > 16) radix = 16;
    if (width < 0) width = 0;
    if (width > 62) width = 62;
    // Magnitude in unsigned arithmetic, so the smallest 64-bit value works too.
    uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char16_t digits[64];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(kDigits[mag % static_cast<uint64_t>(radix)]);
        mag /= static_cast<uint64_t>(radix);
    } while (mag != 0);
    char16_t out[130];
    int len = 0;
    if (value < 0) out[len++] = u'-';
    for (int i = n; i < width; ++i) out[len++] = fill;
    while (n > 0) out[len++] = digits[--n];
    Release();
    InitUtf16(cap, out, len);
}

void KStringBase::FromDoubleImpl(int32_t cap, double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 99) decimals = 99;
    if (decimals == 0) {
        // Rounded in 64 bits (ties to even): large values keep all their digits.
        double r = std::nearbyint(value);
        if (r >= -9.2233720368547748e18 && r < 9.2233720368547758e18) {
            FromIntegerImpl(cap, static_cast<int64_t>(r), 10, 0, u' ');
            return;
        }
    }
    char buf[512];
    std::size_t n;
    if (decimals <= 9) {
        if (std::fabs(value) < 1e-6) value = 0.0;
        n = platform::FormatFixed(value, decimals, buf, sizeof buf);
    } else {
        n = platform::FormatGeneral(value, decimals, buf, sizeof buf);
    }
    Release();
    InitLatin1(cap, buf, static_cast<int32_t>(n));
}

// ---------------------------------------------------------------------------
// Conversions

std::string KStringBase::ToLatin1() const {
    std::string out;
    out.resize(static_cast<std::size_t>(length_));
    Chars s = CharsOf(*this);
    for (int32_t i = 0; i < length_; ++i) out[static_cast<std::size_t>(i)] = NarrowToLatin1(s[i]);
    return out;
}

std::u16string KStringBase::ToUtf16() const {
    if (kind_ != Kind::Borrowed) return std::u16string(Chars16(), static_cast<std::size_t>(length_));
    std::u16string out;
    out.resize(static_cast<std::size_t>(length_));
    Widen(out.data(), slot_.text8, length_);
    return out;
}

std::string KStringBase::ToUtf8() const {
    std::string out;
    out.reserve(static_cast<std::size_t>(length_));
    Chars s = CharsOf(*this);
    for (int32_t i = 0; i < length_; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length_ && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // lone surrogate
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

KString KStringFromUtf8(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        unsigned char b = byte(i);
        uint32_t c;
        int more;
        uint32_t min;
        if (b < 0x80) {
            c = b;
            more = 0;
            min = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            more = 1;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            more = 2;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            more = 3;
            min = 0x10000;
        } else {
            units += u'\xFFFD';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < more; ++k, ++j) {
            if (j >= n || (byte(j) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (byte(j) & 0x3F);
        }
        if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            units += u'\xFFFD';
            i = ok ? j : (j > i + 1 ? j : i + 1);
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
        i = j;
    }
    return KString(std::u16string_view(units));
}

// ---------------------------------------------------------------------------
// Joining

KString JoinWithDash(const KString& first, const KString& second) {
    if (first.IsEmpty()) return second;
    KString out(first);
    if (!second.IsEmpty()) {
        if (!out.EndsWith("- ")) out.Append(" - ");
        out.Append(second);
    }
    return out;
}

KString operator+(const KString& a, const KString& b) {
    KString out(a);
    out.Append(b);
    return out;
}

std::ostream& operator<<(std::ostream& os, const KStringBase& s) { return os << s.ToUtf8(); }
