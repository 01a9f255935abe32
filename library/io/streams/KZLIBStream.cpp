#include "io/streams/KZLIBStream.h"

#include "core/errors/KException.h"
#include "dsp/simd/vector/SampleKernels.h"

#include <zlib.h>

int KZLIBStream::LevelFromQuality(int quality) {
    int level = (quality - 1) / 10;
    return level < 0 ? 0 : level > 9 ? 9 : level;
}

void KZLIBStream::StateDeleter::operator()(z_stream_s* state) const { delete state; }

KZLIBStream::KZLIBStream() : KCompressionStream("ZLIB") {}

KZLIBStream::~KZLIBStream() { EndState(); }

void KZLIBStream::EndState() noexcept {
    if (!state_) return;
    if (compress_)
        deflateEnd(state_.get());
    else
        inflateEnd(state_.get());
    state_.reset();
}

void KZLIBStream::BeginState(bool compress, int quality) {
    scramblerState_ = kScramblerInitialState;
    state_.reset(new z_stream{});
    const int result = compress ? deflateInit(state_.get(), LevelFromQuality(quality)) : inflateInit(state_.get());
    if (result != Z_OK) {
        state_.reset();
        ThrowInitFailed(compress);
    }
}

void KZLIBStream::WriteOutput(std::int64_t count) {
    if (count <= 0) return;
    if (scramble_) SimdKernels::ByteScrambler(output_, static_cast<std::int32_t>(count), &scramblerState_);
    stream_->Write(output_, count);
}

void KZLIBStream::Write(const void* bytes, std::int64_t count) {
    if (count <= 0) return;
    CheckCompressing();
    z_stream& z = *state_;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
    std::int64_t left = count;
    // zlib counts in 32 bits: feed very large writes in slices.
    while (left > 0) {
        const uInt slice = left > 0x40000000 ? 0x40000000u : static_cast<uInt>(left);
        z.next_in = const_cast<Bytef*>(p);
        z.avail_in = slice;
        do {
            z.next_out = output_;
            z.avail_out = sizeof output_;
            deflate(&z, Z_NO_FLUSH);
            WriteOutput(static_cast<std::int64_t>(sizeof output_ - z.avail_out));
        } while (z.avail_out == 0);
        p += slice;
        left -= slice;
    }
    total_ += count;
}

void KZLIBStream::Finish() {
    CheckCompressing();
    z_stream& z = *state_;
    z.next_in = nullptr;
    z.avail_in = 0;
    do {
        z.next_out = output_;
        z.avail_out = sizeof output_;
        deflate(&z, Z_FINISH);
        WriteOutput(static_cast<std::int64_t>(sizeof output_ - z.avail_out));
    } while (z.avail_out == 0);
    EndState();
}

std::uint32_t KZLIBStream::DecompressSlice(std::uint8_t* out, std::uint32_t slice, bool& ended) {
    z_stream& z = *state_;
    z.next_out = out;
    z.avail_out = slice;
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            const std::int64_t got = stream_->Read(input_, sizeof input_);
            if (got <= 0) ThrowInvalidContent(KException::General);
            if (scramble_) SimdKernels::ByteScrambler(input_, static_cast<std::int32_t>(got), &scramblerState_);
            z.next_in = input_;
            z.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
            ThrowInvalidContent(KException::InvalidData);
    }
    return slice - z.avail_out;
}
