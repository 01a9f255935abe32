#pragma once
// Text forms of binary data: "$" followed by base64 in the framework's own
// alphabet (index 62 '+', 63 '-'), or upper-case hexadecimal; and the bulk
// copy between streams.
#include "core/text/strings/KString.h"

#include <cstdint>

class KStream;

// Reads the input (from its start with rewind) in chunks of 192 bytes and
// encodes it as base64 into result, "$" first with the dollar marker.
void EncodeBinaryText(KStream& input, KString& result, bool rewind, bool dollarMarker);
// With the dollar marker, "$..." is base64 and any other text hexadecimal;
// without it the whole text is base64. Returns the number of bytes written.
// Hexadecimal: an odd last character is ignored, a non-digit throws.
// Base64: LF is skipped, '=' ends the text, any other character outside the
// alphabet stops decoding (the complete groups before it are delivered).
std::int64_t DecodeBinaryText(KStream& output, const KString& text, bool dollarMarker);
// The base64 of one line of input (up to LF, a zero byte or the end; CR is
// skipped), read in pieces and decoded as it comes under DecodeBinaryText's
// base64 rules, into output. More than maxBytes of decoded bytes throw a
// KException at once: a line too long for any input of ours is refused after
// that much work, not after all of it. Returns the bytes written; -1 when the
// input had ended before the line began.
std::int64_t DecodeBase64Line(KStream& input, KStream& output, std::int64_t maxBytes);
// 4 characters per 3 bytes, "=" padding; returns the characters written.
std::int64_t EncodeBase64(const std::uint8_t* bytes, std::int64_t count, char* out);
// Two upper-case digits per byte, read in chunks of 128 bytes.
void EncodeHexText(KStream& input, KString& result, bool rewind);
// Copies up to count bytes in pieces of 65536; stops after a short read.
// Returns the number of bytes copied.
std::int64_t CopyStream(KStream& source, KStream& destination, std::int64_t count);
