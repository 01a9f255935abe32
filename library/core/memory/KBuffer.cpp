#include "core/memory/KBuffer.h"

#include "core/errors/KException.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

std::uint8_t* AllocateBytes(std::int64_t size) {
    if (size <= 0) return nullptr;
    auto* p = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

void KBufferRelease::operator()(std::uint8_t* bytes) const noexcept {
    if (!external) std::free(bytes);
}

KBuffer::KBuffer(const KBuffer& other) : data_(AllocateBytes(other.size_)), size_(other.size_) {
    if (size_ > 0) std::memcpy(data_.get(), other.data_.get(), static_cast<std::size_t>(size_));
}

KBuffer& KBuffer::operator=(const KBuffer& other) {
    if (this != &other) {
        KBuffer copy(other);
        *this = static_cast<KBuffer&&>(copy);
    }
    return *this;
}

KBuffer::KBuffer(KBuffer&& other) noexcept : data_(std::move(other.data_)), size_(other.size_) {
    other.data_.get_deleter().external = false;
    other.size_ = 0;
}

KBuffer& KBuffer::operator=(KBuffer&& other) noexcept {
    if (this != &other) {
        data_ = std::move(other.data_);  // frees what this held, by its own kind
        size_ = other.size_;
        other.data_.get_deleter().external = false;
        other.size_ = 0;
    }
    return *this;
}

void KBuffer::Clear() {
    data_.reset();
    data_.get_deleter().external = false;
    size_ = 0;
}

void KBuffer::Attach(const void* data, std::int64_t size) {
    Clear();
    data_.get_deleter().external = true;
    data_.reset(static_cast<std::uint8_t*>(const_cast<void*>(data)));
    size_ = size;
}

void KBuffer::Resize(std::int64_t size) {
    if (IsExternal()) Clear();
    if (size <= 0) {
        data_.reset();
        size_ = 0;
        return;
    }
    void* p = std::realloc(data_.get(), static_cast<std::size_t>(size));
    if (p == nullptr) throw std::bad_alloc();
    (void)data_.release();  // moved or grown in place by realloc
    data_.reset(static_cast<std::uint8_t*>(p));
    size_ = size;
}

void KBuffer::Adopt(void* data, std::int64_t size) {
    Clear();
    data_.reset(static_cast<std::uint8_t*>(data));
    size_ = data != nullptr ? size : 0;
}

std::uint8_t* KBuffer::Release() {
    std::uint8_t* p = data_.release();
    data_.get_deleter().external = false;
    size_ = 0;
    return p;
}

std::int64_t KBuffer::GetStringLength(std::int64_t offset) const {
    if (offset < 0 || offset >= size_) throw KException("Invalid buffer GetStringLength call.", KException::General);
    const void* end = std::memchr(data_.get() + offset, 0, static_cast<std::size_t>(size_ - offset));
    if (end == nullptr) throw KException("Not a terminated string for GetStringLength.", KException::General);
    return static_cast<const std::uint8_t*>(end) - (data_.get() + offset);
}

void KBuffer::CheckRange(std::int64_t offset, std::int64_t count) const {
    if (offset < 0 || offset > size_ || count < 0 || count > size_ - offset)
        throw KException("Data range not available.", KException::General);
}
