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

    KStream* GetSubstream() override { return m_stream; }
    void Write(const void* bytes, std::int64_t count) override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t GetPosition() override { return m_total; }
    void Flush() override;
    bool IsEndOfStream() override { return m_end != 0; }
    bool IsOpen() override { return true; }

    // Compressed bytes pass through the byte scrambler when set.
    void SetScramble(bool scramble) { m_scramble = scramble ? 1 : 0; }
    // The destructor deletes the attached stream when set.
    void SetOwnsStream(bool owns) { m_ownsStream = owns ? 1 : 0; }

    // The scrambler state every Attach starts from.
    static constexpr std::uint8_t kScramblerInitialState = 0x5C;
    static int LevelFromQuality(int quality);

private:
    void WriteOutput(std::int64_t count);
    void EndState() noexcept;

    std::uint8_t m_compress = 0;
    KStream* m_stream = nullptr;
    z_stream_s* m_state = nullptr;
    std::int64_t m_total = 0;
    std::uint8_t m_end = 0;
    std::uint8_t m_scramblerState = kScramblerInitialState;
    std::uint8_t m_input[4096];
    std::uint8_t m_output[4096];
    std::uint8_t m_ownsStream = 0;
    std::uint8_t m_scramble = 0;
};
