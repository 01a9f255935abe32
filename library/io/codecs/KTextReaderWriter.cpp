#include "core/errors/KException.h"
#include "io/codecs/KTextCodec.h"
#include "io/streams/KStream.h"

#include <cstdlib>
#include <new>

namespace {

constexpr std::int64_t kBufferSize = 1024;

std::uint8_t* AllocateBuffer() {
    auto* p = static_cast<std::uint8_t*>(std::malloc(kBufferSize));
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

KTextReader::~KTextReader() {
    if (!external_) std::free(buffer_);
}

void KTextReader::SetUp(KStream& stream, const KString& encoding) {
    codec_ = &FindTextCodec(encoding);
    stream_ = &stream;
    input_ = &stream;
    codec_->ReadHeader(stream);
    if (buffer_ == nullptr || external_) {
        buffer_ = AllocateBuffer();
        external_ = 0;
    }
    bufferSize_ = kBufferSize;
    filled_ = 0;
    position_ = 0;
}

bool KTextReader::ReadLine(KString& line) {
    if (codec_ == nullptr || buffer_ == nullptr)
        throw KException("Text reader is not initialized.", KException::NotInitialized);
    return codec_->ReadLine(*this, line);
}

bool KTextReader::Refill() {
    if (input_ == nullptr) return false;
    // End of data is the normal end of the last line, not an error.
    const std::int64_t got = input_->Read(buffer_, bufferSize_);
    position_ = 0;
    filled_ = got > 0 ? static_cast<std::int32_t>(got) : 0;
    return filled_ > 0;
}

KTextWriter::~KTextWriter() { Release(); }

void KTextWriter::SetUp(KStream& stream, const KString& encoding) {
    codec_ = &FindTextCodec(encoding);
    stream_ = &stream;
    output_ = &stream;
    codec_->WriteHeader(stream);
    if (buffer_ == nullptr || external_) {
        buffer_ = AllocateBuffer();
        external_ = 0;
    }
    capacity_ = kBufferSize;
    fill_ = 0;
}

void KTextWriter::Write(const KString& text) {
    if (codec_ == nullptr || buffer_ == nullptr)
        throw KException("Text writer is not initialized.", KException::NotInitialized);
    codec_->Write(*this, text);
}

void KTextWriter::WriteLine(const KString& text) {
    if (codec_ == nullptr || buffer_ == nullptr)
        throw KException("Text writer is not initialized.", KException::NotInitialized);
    codec_->WriteLine(*this, text);
}

void KTextWriter::Flush() {
    if (fill_ > 0 && output_ != nullptr) {
        const std::int32_t fill = fill_;
        fill_ = 0;
        output_->Write(buffer_, fill);
    }
}

void KTextWriter::Release() noexcept {
    try {
        Flush();
    } catch (...) {
        // The bytes are lost; a caller that must know calls Flush first.
    }
    fill_ = 0;
    stream_ = nullptr;
    output_ = nullptr;
    codec_ = nullptr;
    if (!external_) std::free(buffer_);
    buffer_ = nullptr;
    external_ = 0;
    capacity_ = 0;
}
