#pragma once
// Text codecs: conversion between KString (UTF-16) and the bytes of one
// encoding, for whole blocks and line by line through KTextReader and
// KTextWriter. Built in: "ascii" (a byte per character), "utf8", "utf16"
// (little endian, with a byte-order mark in streams) and 28 eight-bit code
// pages found by their names and aliases.
#include "core/memory/KBuffer.h"
#include "core/text/strings/KString.h"

#include <cstdint>
#include <string>

class KStream;
class KTextReader;
class KTextWriter;

class KTextCodec {
public:
    virtual ~KTextCodec() = default;

    virtual KString GetName() const = 0;
    virtual KString Decode(const KBuffer& bytes) const = 0;
    // With terminate, one zero character in the encoding's width follows.
    virtual KBuffer Encode(const KString& text, bool terminate) const = 0;
    // Byte-order mark; only the UTF-16 codec reads or writes one.
    virtual void ReadHeader(KStream& stream) const;
    virtual void WriteHeader(KStream& stream) const;
    // One line without its LF (CR dropped); false at the end of the data
    // when no text was left.
    virtual bool ReadLine(KTextReader& reader, KString& line) const = 0;
    virtual void Write(KTextWriter& writer, const KString& text) const = 0;
    // The text and one LF.
    virtual void WriteLine(KTextWriter& writer, const KString& text) const;
};

// "" ascii; "utf8"/"utf-8" and "utf16"/"utf-16" (ignoring case and accents);
// otherwise a code page by name or alias (ignoring case). Throws
// "No codec found for encoding {0}." (code 0) for an unknown name.
const KTextCodec& FindTextCodec(const KString& name);

// Frees the lookup caches of the code pages: the codec-by-name map and the
// pages' reverse tables (rebuilt on the next use). Any thread may call it;
// encodings running meanwhile finish first.
void FreeTextCodecCaches() noexcept;

// The signal a reader raises internally when its stream has nothing more:
// "No more data in source stream." (code 256).
[[noreturn]] void ThrowNoMoreSourceData(KTextReader& reader);

// Replaces text with the UTF-16 decoding of length UTF-8 bytes (the rules of
// the UTF-8 codec: broken sequences give U+0001, BOMs are dropped, a zero
// byte ends the text).
void SetFromUtf8(KString& text, const void* bytes, std::int64_t length);

// The 28 code pages' first names, in table order (for tests and lists).
int CodePageCount();
const char* CodePageName(int index);

// Buffered reading of text lines through a codec.
class KTextReader {
public:
    KTextReader() = default;
    ~KTextReader();
    KTextReader(const KTextReader&) = delete;
    KTextReader& operator=(const KTextReader&) = delete;

    // Finds the codec, lets it read its header from the stream and sets up a
    // 1024-byte buffer.
    void SetUp(KStream& stream, const KString& encoding);
    // Continues with another codec (an XML declaration naming its encoding);
    // the bytes already buffered are decoded by the new codec.
    void SetCodec(const KTextCodec& codec) { codec_ = &codec; }
    // Throws "Text reader is not initialized." (code 258) before SetUp.
    bool ReadLine(KString& line);

    // For the codecs: the next byte, or -1 at the end of the data.
    int NextByte() {
        if (position_ >= filled_ && !Refill()) return -1;
        return buffer_[position_++];
    }
    // For the codecs: the bytes buffered and not yet taken (count in
    // available), and taking count of them.
    const std::uint8_t* Buffered(std::int32_t& available) const {
        available = filled_ - position_;
        return buffer_ + position_;
    }
    void Skip(std::int32_t count) { position_ += count; }
    // For the codecs: the units of the line being read, kept between lines
    // so that its capacity is reused.
    std::u16string& LineUnits() { return lineUnits_; }

private:
    bool Refill();

    std::u16string lineUnits_;
    KStream* stream_ = nullptr;
    KStream* input_ = nullptr;
    std::uint8_t* buffer_ = nullptr;
    std::int64_t bufferSize_ = 0;
    std::uint8_t external_ = 0;
    std::int32_t filled_ = 0;
    std::int32_t position_ = 0;
    const KTextCodec* codec_ = nullptr;
};

// Buffered writing of text through a codec; bytes wait in a 1024-byte buffer
// until it is full or the writer is released.
class KTextWriter {
public:
    KTextWriter() = default;
    // Releases (never throws).
    ~KTextWriter();
    KTextWriter(const KTextWriter&) = delete;
    KTextWriter& operator=(const KTextWriter&) = delete;

    // Finds the codec, lets it write its header and sets up the buffer.
    void SetUp(KStream& stream, const KString& encoding);
    void SetCodec(const KTextCodec& codec) { codec_ = &codec; }
    // Throw "Text writer is not initialized." (code 258) before SetUp.
    void Write(const KString& text);
    void WriteLine(const KString& text);
    // Writes the waiting bytes to the stream.
    void Flush();
    // Flushes, forgets stream and codec and frees the buffer; an error while
    // flushing is swallowed (call Flush first to see it).
    void Release() noexcept;

    // For the codecs: puts count (1 or 2) bytes, flushing first when the
    // buffer has no room left for them.
    void Put(const std::uint8_t* bytes, int count) {
        if (fill_ >= capacity_ - count && fill_ > 0) Flush();
        for (int i = 0; i < count; ++i) buffer_[fill_++] = bytes[i];
    }

private:
    KStream* stream_ = nullptr;
    KStream* output_ = nullptr;
    std::uint8_t* buffer_ = nullptr;
    std::int64_t capacity_ = 0;
    std::uint8_t external_ = 0;
    std::int32_t fill_ = 0;
    const KTextCodec* codec_ = nullptr;
};
