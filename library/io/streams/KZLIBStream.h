#pragma once
// Compresses what is written into an attached stream, or decompresses what is
// read from it, in the zlib format (window 15, memory level 8). Quality is a
// percentage; level = (quality - 1) / 10 limited to 0..9.
#include "io/streams/KStream.h"

#include <cstdint>

struct z_stream_s;

class KZLIBStream : public KStream {
public:
    KZLIBStream() = default;
    // Never throws: an unfinished compressor is released (its data is lost).
    ~KZLIBStream() override;
    KZLIBStream(const KZLIBStream&) = delete;
    KZLIBStream& operator=(const KZLIBStream&) = delete;

    // Closes any previous state (throws for an unfinished compressor), then
    // prepares for compressing into or decompressing from the stream. A null
    // stream leaves the object detached.
    void Attach(KStream* stream, bool compress, int quality = 100);
    // Writes what is still held and the format's end; frees the compressor.
    virtual void Finish();
    // Frees a decompressor; refuses an unfinished compressor
    // ("ZLIB stream has not been terminated.", 256); detaches.
    void Close();

    KStream* GetSubstream() override { return stream_; }
    void Write(const void* bytes, std::int64_t count) override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t GetPosition() override { return total_; }
    void Flush() override;
    bool IsEndOfStream() override { return end_ != 0; }
    bool IsOpen() override { return true; }

    // Compressed bytes pass through the byte scrambler when set.
    void SetScramble(bool scramble) { scramble_ = scramble ? 1 : 0; }
    // The destructor deletes the attached stream when set.
    void SetOwnsStream(bool owns) { ownsStream_ = owns ? 1 : 0; }

    // The scrambler state every Attach starts from.
    static constexpr std::uint8_t kScramblerInitialState = 0x5C;
    static int LevelFromQuality(int quality);

private:
    void WriteOutput(std::int64_t count);
    void EndState() noexcept;

    std::uint8_t compress_ = 0;
    KStream* stream_ = nullptr;
    z_stream_s* state_ = nullptr;
    std::int64_t total_ = 0;
    std::uint8_t end_ = 0;
    std::uint8_t scramblerState_ = kScramblerInitialState;
    std::uint8_t input_[4096];
    std::uint8_t output_[4096];
    std::uint8_t ownsStream_ = 0;
    std::uint8_t scramble_ = 0;
};
