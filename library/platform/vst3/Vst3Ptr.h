#pragma once
// A pointer that holds one VST 3 reference: released when it goes, taken
// again when copied. Both hosts and plug-ins hold each other's interfaces this way.
#include "platform/vst3/Vst3Base.h"

#include <utility>

namespace vst3 {

template <typename T>
class Vst3Ptr {
public:
    Vst3Ptr() = default;
    // Takes over a reference the caller already holds (as createInstance and
    // queryInterface hand them out).
    static Vst3Ptr Adopt(T* object) {
        Vst3Ptr p;
        p.object_ = object;
        return p;
    }
    // Adds a reference of its own.
    static Vst3Ptr Share(T* object) {
        if (object != nullptr) object->addRef();
        return Adopt(object);
    }
    Vst3Ptr(const Vst3Ptr& other) : object_(other.object_) {
        if (object_ != nullptr) object_->addRef();
    }
    Vst3Ptr(Vst3Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Vst3Ptr& operator=(Vst3Ptr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Vst3Ptr() { Reset(); }

    void Reset() {
        if (object_ != nullptr) std::exchange(object_, nullptr)->release();
    }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// The object's interface U with a reference of its own, or an empty pointer.
template <typename U>
Vst3Ptr<U> QueryInterface(FUnknown* object) {
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(U::iid.data(), &found) != kResultOk || found == nullptr)
        return Vst3Ptr<U>();
    return Vst3Ptr<U>::Adopt(static_cast<U*>(found));
}

}  // namespace vst3
