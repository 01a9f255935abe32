#include "io/streams/KCompressionStream.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "platform/system/PlatformThreadLocal.h"

namespace {

[[noreturn]] void ThrowWithFormat(const char* message, const char* format, std::int32_t code) {
    throw KException(KStringFormatter::Format(KString::FromLatin1(message), KString::FromLatin1(format)), code);
}

// The bound of the innermost KInflateLimitScope; kNoLimit outside of one.
VEXHOLT_THREAD_LOCAL std::int64_t tScopedLimit = KCompressionStream::kNoLimit;

}  // namespace

std::int64_t KCompressionStream::OutsideInputLimit() {
    return tScopedLimit >= 0 && tScopedLimit < kInputLimit ? tScopedLimit : kInputLimit;
}

KInflateLimitScope::KInflateLimitScope(std::int64_t limit) : outer_(tScopedLimit) {
    tScopedLimit = limit < 0 ? outer_ : outer_ >= 0 && outer_ < limit ? outer_ : limit;
}

KInflateLimitScope::~KInflateLimitScope() { tScopedLimit = outer_; }

void KCompressionStream::Attach(KStream* stream, bool compress, int quality) {
    Close();
    compress_ = compress;
    stream_ = stream;
    total_ = 0;
    end_ = false;
    limitPassed_ = false;
    if (stream == nullptr) return;
    try {
        BeginState(compress, quality);
    } catch (...) {
        stream_ = nullptr;
        throw;
    }
}

void KCompressionStream::Close() {
    if (stream_ == nullptr) return;
    if (compress_ && HasState())
        ThrowWithFormat("{0} stream has not been terminated.", format_, KException::InvalidData);
    EndState();
    stream_ = nullptr;
}

void KCompressionStream::Flush() {
    if (stream_ != nullptr) stream_->Flush();
}

void KCompressionStream::CheckCompressing() const {
    if (!HasState() || !compress_)
        ThrowWithFormat("{0} stream has not been initialized.", format_, KException::NotInitialized);
}

void KCompressionStream::CheckDecompressing() const {
    if (!HasState() || compress_)
        ThrowWithFormat("{0} stream has not been initialized.", format_, KException::NotInitialized);
}

std::int64_t KCompressionStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0 || end_) return 0;
    CheckDecompressing();
    // Under a limit, at most one byte past it is produced: enough to see
    // that the data goes on, never the rest of a bomb.
    if (readLimit_ >= 0 && count > readLimit_ - total_ + 1) count = readLimit_ - total_ + 1;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t delivered = 0;
    // zlib and bzip2 count in 32 bits: large reads go in slices.
    while (delivered < count && !end_) {
        const std::int64_t want = count - delivered;
        const auto slice = static_cast<std::uint32_t>(want > 0x40000000 ? 0x40000000 : want);
        const std::uint32_t filled = DecompressSlice(out + delivered, slice, end_);
        delivered += filled;
    }
    total_ += delivered;
    if (readLimit_ >= 0 && total_ > readLimit_) {
        limitPassed_ = true;
        throw KException(KStringFormatter::Format("Decompressed data exceeds the limit of {0} bytes.", readLimit_),
                         KException::InvalidData);
    }
    return delivered;
}

void KCompressionStream::ThrowInvalidContent(std::int32_t code) {
    throw KException("Source compressed stream has invalid content.", code);
}

void KCompressionStream::ThrowInitFailed(bool compress) {
    if (compress) throw KException("Could not initialize deflating.", KException::OpenFailed);
    throw KException("Could not initialize inflating.", KException::OpenFailed);
}
