#pragma once
// Compresses what is written into an attached stream, or decompresses what is
// read from it, in the bzip2 format (work factor 30). Quality is a
// percentage; block size = (quality - 1) / 10 limited to 1..9 (x 100 000).
#include "io/streams/KStream.h"

#include <cstdint>

class KBZIP2Stream : public KStream {
public:
    KBZIP2Stream() = default;
    // Never throws: an unfinished compressor is released (its data is lost).
    ~KBZIP2Stream() override;
    KBZIP2Stream(const KBZIP2Stream&) = delete;
    KBZIP2Stream& operator=(const KBZIP2Stream&) = delete;

    // Closes any previous state (throws for an unfinished compressor), then
    // prepares for compressing into or decompressing from the stream. A null
    // stream leaves the object detached.
    void Attach(KStream* stream, bool compress, int quality = 100);
    // Writes what is still held and the format's end; frees the compressor.
    void Finish();
    // Frees a decompressor; refuses an unfinished compressor
    // ("BZIP2 stream has not been terminated.", 256); detaches.
    virtual void Close();

    KStream* GetSubstream() override { return stream_; }
    void Write(const void* bytes, std::int64_t count) override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t GetPosition() override { return total_; }
    void Flush() override;
    bool IsEndOfStream() override { return end_ != 0; }
    bool IsOpen() override { return true; }

    static int BlockSizeFromQuality(int quality);

private:
    void EndState() noexcept;

    std::uint8_t compress_ = 0;
    KStream* stream_ = nullptr;
    // The library's bz_stream (an anonymous struct, so not declarable here).
    void* state_ = nullptr;
    std::uint8_t input_[4096];
    std::uint8_t output_[16384];
    std::int64_t total_ = 0;
    std::uint8_t end_ = 0;
};
