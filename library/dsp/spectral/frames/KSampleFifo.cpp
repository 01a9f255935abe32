#include "dsp/spectral/frames/KSampleFifo.h"

#include "platform/vector/KVec.h"

void KSampleFifo::Source::CopyTo(float* dst, int32_t n) const {
    if (data != nullptr) {
        KVec::Copy(data, dst, n);
    } else {
        KVec::Set(value, dst, n);
    }
}

void KSampleFifo::GrowRing(int32_t length) {
    if (length > samples_.size) { samples_.Append(length - samples_.size, 0.0f); }
}

void KSampleFifo::Push(const float* source, int32_t n) { PushFrom(Source{source, 0.0f}, n); }

void KSampleFifo::PushValue(float value, int32_t n) { PushFrom(Source{nullptr, value}, n); }

void KSampleFifo::PushFrom(Source source, int32_t n) {
    if (n <= 0) { return; }
    if (wrapped_) {
        const int32_t write = (read_ + count_) % samples_.size;
        if (read_ - write >= n) {
            source.CopyTo(samples_.data + write, n);
            count_ += n;
            return;
        }
        Compact();
    }
    // Not wrapped: the held samples are read ... read + count - 1.
    const int32_t room = samples_.size - read_ - count_;
    const int32_t k = n < room ? n : room;
    if (k > 0) {
        source.CopyTo(samples_.data + read_ + count_, k);
        count_ += k;
        if (k == n) { return; }
        source.Advance(k);
        n -= k;
    }
    if (read_ < n) {
        // No room before the data: lengthen the ring and write after it.
        GrowRing(count_ + n + read_);
        source.CopyTo(samples_.data + read_ + count_, n);
    } else {
        wrapped_ = true;
        source.CopyTo(samples_.data, n);
    }
    count_ += n;
}

void KSampleFifo::Pop(float* destination, int32_t n) {
    if (n <= 0) { return; }
    if (n > count_) {
        KVec::Zero(destination + count_, n - count_);
        n = count_;
        if (n == 0) { return; }
    }
    if (wrapped_) {
        const int32_t tail = samples_.size - read_;
        const int32_t k = n < tail ? n : tail;
        KVec::Copy(samples_.data + read_, destination, k);
        const int32_t before = count_;
        read_ += k;
        count_ -= k;
        if (k >= before || read_ == samples_.size) {
            read_ = 0;
            wrapped_ = false;
        }
        if (k == n) { return; }
        destination += k;
        n -= k;
    }
    KVec::Copy(samples_.data + read_, destination, n);
    const int32_t before = count_;
    read_ += n;
    count_ -= n;
    if (n >= before || read_ == samples_.size) {
        read_ = 0;
        wrapped_ = false;
    }
}

void KSampleFifo::Compact() {
    if (read_ == 0) { return; }
    const int32_t oldLength = samples_.size;
    GrowRing(read_ + count_);
    if (wrapped_) {
        // The part that continued at index 0 goes after the old ring end.
        KVec::Copy(samples_.data, samples_.data + oldLength, read_ + count_ - oldLength);
    }
    KVec::Move(samples_.data + read_, samples_.data, count_);
    read_ = 0;
    wrapped_ = false;
}

void KSampleFifo::Free() {
    samples_.Free();
    count_ = 0;
    read_ = 0;
    wrapped_ = false;
}
