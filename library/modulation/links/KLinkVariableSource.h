#pragma once
// What a link expression's variables read from the link's source: mpN is the
// Value of multiparameter N of the plug-in, pN the normalised value of the
// target of link N of the same source. The multiparameter (or modulator)
// that owns the links implements it; every call may come from the audio
// thread and must not allocate or wait.
#include <cstdint>

class ParameterLink;

class KLinkVariableSource {
public:
    virtual int32_t GetMultiParameterCount() const = 0;
    // The Value parameter's value (not the glided current value) of
    // multiparameter index, 0 .. count - 1.
    virtual double GetMultiParameterValue(int32_t index) const = 0;
    virtual int32_t GetLinkCount() const = 0;
    virtual const ParameterLink* GetLink(int32_t index) const = 0;

protected:
    ~KLinkVariableSource() = default;
};
