#include "gui/controls/meters/sources/KBufferArray.h"

#include <bit>

namespace {
constexpr std::size_t kBufferAlign = 32;
}

void KBufferArray::FreeBuffer::Release(Buffer& buffer) {
    if (buffer.data != nullptr) kcontainer::FreeBlock(buffer.data, kBufferAlign);
    buffer = Buffer{};
}

void KBufferArray::SetCount(int32_t count) {
    if (count < 0) count = 0;
    if (count < buffers_.Count()) buffers_.Truncate(count);
    while (buffers_.Count() < count) buffers_.Add(Buffer{});
}

float* KBufferArray::Ensure(int32_t i, int32_t length) {
    Buffer& buffer = buffers_[i];
    if (length > buffer.capacity) {
        const int32_t capacity = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(length)));
        void* block = kcontainer::AllocateBlock(static_cast<std::size_t>(capacity) * sizeof(float), kBufferAlign);
        if (buffer.data != nullptr) kcontainer::FreeBlock(buffer.data, kBufferAlign);
        buffer.data = static_cast<float*>(block);
        buffer.capacity = capacity;
    }
    if (length > buffer.length) buffer.length = length;
    return buffer.data;
}
