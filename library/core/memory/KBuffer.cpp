#include "core/memory/KBuffer.h"

#include "core/errors/KException.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::uint8_t* AllocateBytes(std::int64_t size) {
    if (size <= 0) return nullptr;
    auto* p = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

KBuffer::~KBuffer() {
    if (!external_) std::free(data_);
}

KBuffer::KBuffer(const KBuffer& other) : data_(AllocateBytes(other.size_)), size_(other.size_) {
    if (size_ > 0) std::memcpy(data_, other.data_, static_cast<std::size_t>(size_));
}

KBuffer& KBuffer::operator=(const KBuffer& other) {
    if (this != &other) {
        KBuffer copy(other);
        *this = static_cast<KBuffer&&>(copy);
    }
    return *this;
}

KBuffer::KBuffer(KBuffer&& other) noexcept : data_(other.data_), size_(other.size_), external_(other.external_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.external_ = false;
}

KBuffer& KBuffer::operator=(KBuffer&& other) noexcept {
    if (this != &other) {
        Clear();
        data_ = other.data_;
        size_ = other.size_;
        external_ = other.external_;
        other.data_ = nullptr;
        other.size_ = 0;
        other.external_ = false;
    }
    return *this;
}

void KBuffer::Clear() {
    if (!external_) std::free(data_);
    data_ = nullptr;
    size_ = 0;
    external_ = false;
}

void KBuffer::Attach(const void* data, std::int64_t size) {
    Clear();
    data_ = static_cast<std::uint8_t*>(const_cast<void*>(data));
    size_ = size;
    external_ = true;
}

void KBuffer::Resize(std::int64_t size) {
    if (external_) Clear();
    if (size <= 0) {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        return;
    }
    void* p = std::realloc(data_, static_cast<std::size_t>(size));
    if (p == nullptr) throw std::bad_alloc();
    data_ = static_cast<std::uint8_t*>(p);
    size_ = size;
}

void KBuffer::Adopt(void* data, std::int64_t size) {
    Clear();
    data_ = static_cast<std::uint8_t*>(data);
    size_ = data != nullptr ? size : 0;
}

std::uint8_t* KBuffer::Release() {
    std::uint8_t* p = data_;
    data_ = nullptr;
    size_ = 0;
    external_ = false;
    return p;
}

std::int64_t KBuffer::GetStringLength(std::int64_t offset) const {
    if (offset < 0 || offset >= size_) throw KException("Invalid buffer GetStringLength call.", KException::General);
    const void* end = std::memchr(data_ + offset, 0, static_cast<std::size_t>(size_ - offset));
    if (end == nullptr) throw KException("Not a terminated string for GetStringLength.", KException::General);
    return static_cast<const std::uint8_t*>(end) - (data_ + offset);
}

void KBuffer::CheckRange(std::int64_t offset, std::int64_t count) const {
    if (offset < 0 || offset > size_ || count < 0 || count > size_ - offset)
        throw KException("Data range not available.", KException::General);
}
