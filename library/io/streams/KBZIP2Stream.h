#pragma once
// Compresses what is written into an attached stream, or decompresses what is
// read from it, in the bzip2 format (work factor 30). Quality is a
// percentage; block size = (quality - 1) / 10 limited to 1..9 (x 100 000).
#include "io/streams/KCompressionStream.h"

#include <cstdint>
#include <memory>

class KBZIP2Stream : public KCompressionStream {
public:
    KBZIP2Stream();
    // Never throws: an unfinished compressor is released (its data is lost).
    ~KBZIP2Stream() override;

    void Finish() override;
    void Write(const void* bytes, std::int64_t count) override;

    static int BlockSizeFromQuality(int quality);

private:
    // The library's bz_stream, an anonymous struct and so not declarable
    // here.
    struct State;
    struct StateDeleter {
        void operator()(State* state) const;
    };

    void BeginState(bool compress, int quality) override;
    bool HasState() const override { return state_ != nullptr; }
    void EndState() noexcept override;
    std::uint32_t DecompressSlice(std::uint8_t* out, std::uint32_t slice, bool& ended) override;

    std::unique_ptr<State, StateDeleter> state_;
    std::uint8_t input_[4096];
    std::uint8_t output_[16384];
};
