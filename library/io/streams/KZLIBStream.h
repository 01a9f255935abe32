#pragma once
// Compresses what is written into an attached stream, or decompresses what is
// read from it, in the zlib format (window 15, memory level 8). Quality is a
// percentage; level = (quality - 1) / 10 limited to 0..9.
#include "io/streams/KCompressionStream.h"

#include <cstdint>
#include <memory>

struct z_stream_s;

class KZLIBStream : public KCompressionStream {
public:
    KZLIBStream();
    // Never throws: an unfinished compressor is released (its data is lost).
    ~KZLIBStream() override;

    void Finish() override;
    void Write(const void* bytes, std::int64_t count) override;

    // Compressed bytes pass through the byte scrambler when set.
    void SetScramble(bool scramble) { scramble_ = scramble; }

    // The scrambler state every Attach starts from.
    static constexpr std::uint8_t kScramblerInitialState = 0x5C;
    static int LevelFromQuality(int quality);

private:
    struct StateDeleter {
        void operator()(z_stream_s* state) const;
    };

    void BeginState(bool compress, int quality) override;
    bool HasState() const override { return state_ != nullptr; }
    void EndState() noexcept override;
    std::uint32_t DecompressSlice(std::uint8_t* out, std::uint32_t slice, bool& ended) override;
    void WriteOutput(std::int64_t count);

    std::unique_ptr<z_stream_s, StateDeleter> state_;
    std::uint8_t scramblerState_ = kScramblerInitialState;
    bool scramble_ = false;
    std::uint8_t input_[4096];
    std::uint8_t output_[4096];
};
