#pragma once
// What the X11 clipboard reads from another client, as bytes alone: the
// pieces of the owner's answer joined into one block, and that block turned
// into the framework's format. Nothing here talks to a server, so the reader
// of foreign bytes can be tried with any bytes at all. Also the conversions
// the clipboard makes of its own text when it answers others.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The target an owner answered a text request in.
enum class SelectionTextTarget {
    Utf8,    // UTF8_STRING or "text/plain;charset=utf-8"
    Latin1,  // STRING
    Other,   // a target of the framework's own formats: taken as it is
};

// One piece of the owner's answer, as the server hands it over.
struct SelectionPiece {
    bool incremental = false;  // the property's type is INCR
    int unitBits = 8;          // the property's format: 8, 16 or 32
    const uint8_t* data = nullptr;
    std::size_t count = 0;  // units
};

// Adds a piece to the answer; false when it is an answer not taken (a
// transfer in pieces, INCR, or units other than bytes): large foreign data
// reads as none.
bool AppendSelectionPiece(std::vector<uint8_t>& answer, const SelectionPiece& piece);

// The owner's answer in target as the bytes of format: UTF-16 text
// (zero-terminated) for the Unicode text format, Latin-1 up to the first zero
// and zero-terminated for 8-bit text, anything else as it came.
std::vector<uint8_t> SelectionToFormat(uint32_t format, SelectionTextTarget target, const std::vector<uint8_t>& answer);

// UTF-16 units (bounded by count and the first zero) to UTF-8; unpaired
// surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::vector<uint8_t>& bytes);
// UTF-8 (invalid sequences become U+FFFD) to zero-terminated UTF-16 units.
std::vector<uint8_t> Utf8ToUtf16(const std::vector<uint8_t>& text);
// Latin-1 up to the first zero to zero-terminated UTF-16 units.
std::vector<uint8_t> Latin1ToUtf16(const std::vector<uint8_t>& text);
// UTF-16 (bounded, up to the first zero) to Latin-1 without terminator; units
// above 255 become '?'.
std::vector<uint8_t> Utf16ToLatin1(const std::vector<uint8_t>& bytes);
// The bytes before the first zero.
std::vector<uint8_t> UpToZero(const std::vector<uint8_t>& bytes);

}  // namespace platform
