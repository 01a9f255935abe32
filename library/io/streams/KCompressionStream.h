#pragma once
// What the zlib and bzip2 streams share: attaching to a stream in one
// direction, refusing to close an unfinished compressor, and the bound on
// how much a decompressor hands out.
//
// Readers of outside input (stored trees, state chunks, presets, resource
// libraries) set the read limit to kInputLimit: a few bytes of compressed
// data can otherwise inflate to gigabytes. A read that would pass the limit
// throws "Decompressed data exceeds the limit of {0} bytes." (code 256) as
// soon as the limit is passed, before the excess is stored anywhere.
#include "io/streams/KStream.h"

#include <cstdint>

class KCompressionStream : public KStream {
public:
    // The one bound on inflated outside input: 64 MiB, far above any real
    // state, preset or definition.
    static constexpr std::int64_t kInputLimit = std::int64_t{64} << 20;
    static constexpr std::int64_t kNoLimit = -1;

    // The bound readers of stored trees and values use: kInputLimit, or the
    // lower bound of the innermost KInflateLimitScope of the calling thread.
    static std::int64_t OutsideInputLimit();

    KCompressionStream(const KCompressionStream&) = delete;
    KCompressionStream& operator=(const KCompressionStream&) = delete;

    // Closes any previous state (throws for an unfinished compressor), then
    // prepares for compressing into or decompressing from the stream, which
    // stays the caller's. A null stream leaves the object detached.
    void Attach(KStream* stream, bool compress, int quality = 100);
    // Writes what is still held and the format's end; frees the compressor.
    virtual void Finish() = 0;
    // Frees a decompressor; refuses an unfinished compressor ("<format>
    // stream has not been terminated.", 256); detaches.
    void Close();

    // The most bytes Read hands out from one Attach; kNoLimit (the default)
    // for none. Kept across Attach.
    void SetReadLimit(std::int64_t limit) { readLimit_ = limit; }

    // True once a read threw because it passed the read limit: a bomb, not
    // data of another form. Cleared by Attach.
    bool LimitPassed() const { return limitPassed_; }

    // Decompresses into the buffer; short only at the format's end.
    std::int64_t Read(void* buffer, std::int64_t count) override;
    KStream* GetSubstream() override { return stream_; }
    std::int64_t GetPosition() override { return total_; }
    void Flush() override;
    bool IsEndOfStream() override { return end_; }
    bool IsOpen() override { return true; }

protected:
    // format names the stream in its messages ("ZLIB", "BZIP2").
    explicit KCompressionStream(const char* format) : format_(format) {}
    ~KCompressionStream() override = default;

    // The library's state: set up for the direction (throwing the
    // initialisation errors), present, and released.
    virtual void BeginState(bool compress, int quality) = 0;
    virtual bool HasState() const = 0;
    virtual void EndState() noexcept = 0;
    // Fills out[0..slice) from the compressed input; returns the count filled,
    // which is short only when the format's end was reached (ended set).
    virtual std::uint32_t DecompressSlice(std::uint8_t* out, std::uint32_t slice, bool& ended) = 0;

    // Throw "<format> stream has not been initialized." unless set up for
    // the direction.
    void CheckCompressing() const;
    void CheckDecompressing() const;
    // The input ended before the format did (code 0), or the data is broken
    // (code 256).
    [[noreturn]] static void ThrowInvalidContent(std::int32_t code);
    [[noreturn]] static void ThrowInitFailed(bool compress);

    KStream* stream_ = nullptr;
    std::int64_t total_ = 0;
    bool compress_ = false;
    bool end_ = false;

private:
    const char* format_;
    std::int64_t readLimit_ = kNoLimit;
    bool limitPassed_ = false;
};

// Lowers OutsideInputLimit on the calling thread while it lives, for input
// whose real size is known to be far below kInputLimit (a host's state
// chunk): a bomb is then refused after that much work instead of 64 MiB of
// it. Scopes nest; an inner scope never raises the bound.
class KInflateLimitScope {
public:
    explicit KInflateLimitScope(std::int64_t limit);
    ~KInflateLimitScope();
    KInflateLimitScope(const KInflateLimitScope&) = delete;
    KInflateLimitScope& operator=(const KInflateLimitScope&) = delete;

private:
    std::int64_t outer_;
};
