#pragma once
// A growable array on the heap: capacities 1, 2, 4, 8 ... Elements move as raw
// bytes; removal releases them (runs their destructor) unless detached.
#include "core/containers/KArrayCore.h"

template <typename T>
class KArray : public kcontainer::KArrayCore<T, 0, 0> {
public:
    KArray() = default;
    KArray(KArray&& other) noexcept { this->TakeFrom(other); }
    KArray& operator=(KArray&& other) noexcept {
        if (this != &other) {
            this->Clear(false, true);
            this->TakeFrom(other);
        }
        return *this;
    }

private:
    void TakeFrom(KArray& other) {
        this->data_ = other.data_;
        this->capacity_ = other.capacity_;
        this->count_ = other.count_;
        other.data_ = nullptr;
        other.capacity_ = other.count_ = 0;
    }
};
