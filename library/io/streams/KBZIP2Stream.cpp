#include "io/streams/KBZIP2Stream.h"

#include "core/errors/KException.h"

#include <bzlib.h>

struct KBZIP2Stream::State {
    bz_stream z{};
};

void KBZIP2Stream::StateDeleter::operator()(State* state) const { delete state; }

int KBZIP2Stream::BlockSizeFromQuality(int quality) {
    int blocks = (quality - 1) / 10;
    return blocks < 1 ? 1 : blocks > 9 ? 9 : blocks;
}

KBZIP2Stream::KBZIP2Stream() : KCompressionStream("BZIP2") {}

KBZIP2Stream::~KBZIP2Stream() { EndState(); }

void KBZIP2Stream::EndState() noexcept {
    if (!state_) return;
    if (compress_)
        BZ2_bzCompressEnd(&state_->z);
    else
        BZ2_bzDecompressEnd(&state_->z);
    state_.reset();
}

void KBZIP2Stream::BeginState(bool compress, int quality) {
    state_.reset(new State);
    const int result = compress ? BZ2_bzCompressInit(&state_->z, BlockSizeFromQuality(quality), 0, 30)
                                : BZ2_bzDecompressInit(&state_->z, 0, 0);
    if (result != BZ_OK) {
        state_.reset();
        ThrowInitFailed(compress);
    }
}

void KBZIP2Stream::Write(const void* bytes, std::int64_t count) {
    if (count <= 0) return;
    CheckCompressing();
    bz_stream& z = state_->z;
    const char* p = static_cast<const char*>(bytes);
    std::int64_t left = count;
    while (left > 0) {
        const unsigned slice = left > 0x40000000 ? 0x40000000u : static_cast<unsigned>(left);
        z.next_in = const_cast<char*>(p);
        z.avail_in = slice;
        while (z.avail_in > 0) {
            z.next_out = reinterpret_cast<char*>(output_);
            z.avail_out = sizeof output_;
            if (BZ2_bzCompress(&z, BZ_RUN) < 0)
                throw KException("Data could not be compressed.", KException::InvalidData);
            const std::int64_t produced = static_cast<std::int64_t>(sizeof output_ - z.avail_out);
            if (produced > 0) stream_->Write(output_, produced);
        }
        p += slice;
        left -= slice;
    }
    total_ += count;
}

void KBZIP2Stream::Finish() {
    CheckCompressing();
    bz_stream& z = state_->z;
    z.next_in = nullptr;
    z.avail_in = 0;
    for (;;) {
        z.next_out = reinterpret_cast<char*>(output_);
        z.avail_out = sizeof output_;
        const int result = BZ2_bzCompress(&z, BZ_FINISH);
        if (result < 0) throw KException("Data could not be compressed.", KException::General);
        const std::int64_t produced = static_cast<std::int64_t>(sizeof output_ - z.avail_out);
        if (produced > 0) stream_->Write(output_, produced);
        if (result == BZ_STREAM_END || z.avail_out > 0) break;
    }
    EndState();
}

std::uint32_t KBZIP2Stream::DecompressSlice(std::uint8_t* out, std::uint32_t slice, bool& ended) {
    bz_stream& z = state_->z;
    z.next_out = reinterpret_cast<char*>(out);
    z.avail_out = slice;
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            const std::int64_t got = stream_->Read(input_, sizeof input_);
            if (got <= 0) ThrowInvalidContent(KException::General);
            z.next_in = reinterpret_cast<char*>(input_);
            z.avail_in = static_cast<unsigned>(got);
        }
        const int result = BZ2_bzDecompress(&z);
        if (result == BZ_STREAM_END) {
            ended = true;
            break;
        }
        if (result < 0) ThrowInvalidContent(KException::InvalidData);
    }
    return slice - z.avail_out;
}
