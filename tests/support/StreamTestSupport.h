#pragma once
// Small helpers for tests that read streams and expect failures.
#include "core/errors/KException.h"
#include "io/streams/KStream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The message of the KException the body throws, or "(no exception)".
inline std::string ExceptionMessage(const std::function<void()>& body) {
    try {
        body();
    } catch (const KException& e) { return e.Message().ToUtf8(); }
    return "(no exception)";
}

// The code of the KException the body throws (its message into *message when
// given), or -1 when it throws none.
inline int32_t ExceptionCode(const std::function<void()>& body, KString* message = nullptr) {
    try {
        body();
    } catch (const KException& e) {
        if (message) *message = e.Message();
        return e.Code();
    }
    return -1;
}

// Everything the stream delivers from its position to its end.
inline std::vector<uint8_t> ReadAll(KStream& stream) {
    std::vector<uint8_t> out;
    uint8_t piece[8192];
    for (;;) {
        const int64_t got = stream.Read(piece, sizeof piece);
        if (got <= 0) break;
        out.insert(out.end(), piece, piece + got);
    }
    return out;
}

}  // namespace testsupport
