#include "io/streams/KCompressionStream.h"

#include "core/errors/KException.h"
#include "core/text/KStringFormatter.h"

namespace {

[[noreturn]] void ThrowWithFormat(const char* message, const char* format, std::int32_t code) {
    throw KException(KStringFormatter::Format(KString::FromLatin1(message), KString::FromLatin1(format)), code);
}

}  // namespace

void KCompressionStream::Attach(KStream* stream, bool compress, int quality) {
    Close();
    compress_ = compress;
    stream_ = stream;
    total_ = 0;
    end_ = false;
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

std::int64_t KCompressionStream::ReadAllowance(std::int64_t count) const {
    if (readLimit_ < 0) return count;
    const std::int64_t left = readLimit_ - total_ + 1;
    return left < count ? left : count;
}

void KCompressionStream::CountRead(std::int64_t delivered) {
    total_ += delivered;
    if (readLimit_ >= 0 && total_ > readLimit_)
        throw KException(KStringFormatter::Format("Decompressed data exceeds the limit of {0} bytes.", readLimit_),
                         KException::InvalidData);
}

void KCompressionStream::ThrowInvalidContent(std::int32_t code) {
    throw KException("Source compressed stream has invalid content.", code);
}

void KCompressionStream::ThrowInitFailed(bool compress) {
    if (compress) throw KException("Could not initialize deflating.", KException::OpenFailed);
    throw KException("Could not initialize inflating.", KException::OpenFailed);
}
