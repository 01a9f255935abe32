#pragma once
// What the product's state store asks of its plug-in: bypass, the
// oversampling choice, the editor size and the public multiparameters, by
// index in multiparameter order. The product plug-in implements it over its
// own parameters; tests implement it over plain values.
#include <cstdint>

class KProductStateHost {
public:
    virtual ~KProductStateHost() = default;

    virtual bool GetBypass() const = 0;
    virtual void SetBypass(bool on) = 0;
    // "Oversampling (normal)" set to 2 to the power of the choice, without a
    // latency update.
    virtual void ApplyOversamplingChoice(int32_t exponent) = 0;
    virtual void GetEditorSize(int32_t& width, int32_t& height) const = 0;
    virtual void SetEditorSize(int32_t width, int32_t height) = 0;

    // Public multiparameter i: its value, default and range, whether a slot
    // restores it (a storable one), and taking a value (already within its
    // range) and passing it on to its linked targets; one that drives other
    // multiparameters (which would move them after they took their own slot
    // values) or a randomizing trigger (which would fire) takes the value
    // without passing it on.
    virtual double GetMultiValue(int32_t i) const = 0;
    virtual double GetMultiDefault(int32_t i) const = 0;
    virtual double GetMultiMin(int32_t i) const = 0;
    virtual double GetMultiMax(int32_t i) const = 0;
    virtual bool IsMultiRestoredBySlots(int32_t i) const = 0;
    virtual void ApplyMultiValue(int32_t i, double value) = 0;
};
