#include "io/streams/KSizeStream.h"

#include "core/errors/KException.h"

KSizeStream::~KSizeStream() { Release(); }

void KSizeStream::Attach(KStream* source, std::int64_t size, bool seekable) {
    Release();
    source_ = source;
    size_ = size < 0 ? 0 : size;
    position_ = 0;
    seekable_ = seekable;
    base_ = seekable && source != nullptr ? source->GetPosition() : 0;
}

void KSizeStream::Attach(std::unique_ptr<KStream> source, std::int64_t size, bool seekable) {
    Attach(source.get(), size, seekable);
    owned_ = std::move(source);
}

void KSizeStream::Release() {
    source_ = nullptr;
    owned_.reset();
}

std::int64_t KSizeStream::Read(void* buffer, std::int64_t count) {
    std::int64_t n = size_ - position_;
    if (n > count) n = count;
    if (n <= 0 || source_ == nullptr) return 0;
    const std::int64_t got = source_->Read(buffer, n);
    if (got > 0) position_ += got;
    return got;
}

void KSizeStream::Write(const void* bytes, std::int64_t count) {
    std::int64_t n = size_ - position_;
    if (n > count) n = count;
    if (n > 0 && source_ != nullptr) {
        source_->Write(bytes, n);
        position_ += n;
    }
    if (count > n)
        throw KException("The stream cannot be written, because its size is out of range.", KException::InvalidData);
}

std::int64_t KSizeStream::Seek(std::int64_t offset, int origin) {
    if (!seekable_) {
        if (offset == position_) return position_;
        throw KException("Seeking operation is forbidden for the size-stream.", KException::InvalidData);
    }
    position_ = ClampedSeekTarget(offset, origin, position_, size_);
    if (source_ != nullptr) source_->Seek(base_ + position_, 0);
    return position_;
}

void KSizeStream::Flush() {
    if (source_ != nullptr) source_->Flush();
}
