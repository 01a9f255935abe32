#include "io/streams/KMemoryStream.h"

#include "core/errors/KException.h"

#include <cstring>
#include <limits>
#include <new>

KMemoryStream::~KMemoryStream() = default;

KStream* KMemoryStream::GetSubstream() {
    throw KException("Service \"return substream\" is not implemented.", KException::General);
}

void KMemoryStream::Truncate() {
    throw KException("Service \"truncate stream\" is not implemented.", KException::General);
}

void KMemoryStream::Write(const void* bytes, std::int64_t count) {
    if (count < 0) throw KException("Trying to write a block of negative size.", KException::General);
    if (count == 0) return;
    if (count > std::numeric_limits<std::int64_t>::max() - position_) throw std::bad_alloc();
    const std::int64_t needed = position_ + count > size_ ? position_ + count : size_;
    const std::int64_t allocated = block_.GetSize();
    if (block_.IsExternal()) {
        // Attached bytes are not ours to change (the library's constant data,
        // a host's buffer): the first write continues in an owned copy.
        KBuffer owned;
        owned.Resize(needed);
        if (size_ > 0) std::memcpy(owned.GetData(), block_.GetData(), static_cast<std::size_t>(size_));
        block_ = static_cast<KBuffer&&>(owned);
    } else if (allocated < needed) {
        std::int64_t target = needed;
        if (allocated > 0 && needed >= 3) {
            target = 1;
            while (target < needed) target <<= 1;
        }
        if (target < allocated) target = allocated;
        block_.Resize(target);
    }
    std::memcpy(block_.GetData() + position_, bytes, static_cast<std::size_t>(count));
    position_ += count;
    if (position_ > size_) size_ = position_;
}

std::int64_t KMemoryStream::Read(void* buffer, std::int64_t count) {
    if (count < 0) throw KException("Trying to read a block of negative size.", KException::General);
    std::int64_t n = size_ - position_;
    if (n > count) n = count;
    if (n <= 0) return 0;
    std::memcpy(buffer, block_.GetData() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

int KMemoryStream::ReadLine(char* buffer, std::int64_t size) {
    if (size < 0) throw KException("Trying to read a string of negative size.", KException::General);
    if (size == 0) return 0;
    if (position_ >= size_) {
        buffer[0] = 0;
        return 2;
    }
    if (size == 1) {
        buffer[0] = 0;
        return 1;
    }
    const std::uint8_t* data = block_.GetData();
    std::int64_t stored = 0;
    while (position_ < size_) {
        const std::uint8_t byte = data[position_++];
        if (byte == '\n') {
            buffer[stored] = 0;
            return 0;
        }
        if (byte == '\r') continue;
        buffer[stored++] = static_cast<char>(byte);
        if (stored == size - 1) {
            buffer[stored] = 0;
            return 1;
        }
    }
    buffer[stored] = 0;
    return 0;
}

std::int64_t KMemoryStream::Seek(std::int64_t offset, int origin) {
    position_ = ClampedSeekTarget(offset, origin, position_, size_);
    return position_;
}

void KMemoryStream::Attach(const void* data, std::int64_t size) {
    block_.Attach(data, size);
    size_ = size;
    position_ = 0;
}

void KMemoryStream::Free() {
    block_.Clear();
    size_ = 0;
    position_ = 0;
}

KBuffer KMemoryStream::Detach() {
    if (!block_.IsExternal() && block_.GetSize() != size_) block_.Resize(size_);
    KBuffer result = static_cast<KBuffer&&>(block_);
    if (result.IsExternal() && result.GetSize() != size_) {
        const void* data = result.GetData();
        result.Attach(data, size_);
    }
    size_ = 0;
    position_ = 0;
    return result;
}
