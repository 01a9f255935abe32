#pragma once
// The ranged-value interface: a value with a range, display texts, typed-text
// parsing, stepping and a normalised view 0..1 through a curve. Positions are
// normalised values; Curve maps a fraction of the range to a position and
// InverseCurve maps it back. KNumericValue adds the mapping of positions to
// numbers for the integer and double families.
//
// None of these operations throws on user input: text that does not parse is
// ignored (false) or gives position 0, values are clamped by Validate. A value
// may be read by the audio thread while another thread writes it; every write
// is one store of the value member.
#include <cstdint>

#include "plugin/values/base/KValue.h"
#include "plugin/values/base/KValueCharacterFilter.h"

class KValueEditorHost;

class KRangedValue : public KValue {
public:
    // Reads the value's definition from an element (see each family).
    virtual void LoadXML(KXmlNode& node) { LoadId(node); }
    virtual const KValueCharacterFilter& GetCharacterFilter() const { return KValueCharacterFilter::Double(); }
    virtual KString GetDisplayText() const { return GetText(); }
    // The helpers the value adds to the dialog it is typed in (none here).
    virtual void AddValueEditor(KValueEditorHost& /*host*/) const {}
    virtual KString GetText() const = 0;
    // Parses a typed text into the value; answers whether it changed.
    virtual bool SetText(const KString& text) = 0;
    // Clamps the value into its range.
    virtual void Validate() = 0;
    virtual bool Step(int32_t count, int32_t shift) = 0;
    virtual bool StepFine(int32_t count) = 0;
    virtual bool SetValueDirect(double) { return false; }
    virtual double Curve(double fraction) const { return fraction; }
    virtual double InverseCurve(double position) const { return position; }
    // In place; the base curve is the identity. count <= 0 touches nothing.
    virtual void InverseCurveBlock(double*, int32_t) const {}
    virtual void InverseCurveBlockF(float*, int32_t) const {}
    virtual double ValueToNormalized(double value) const = 0;
    virtual double GetNormalized() const = 0;
    virtual double GetNormalizedStepped() const { return GetNormalized(); }
    virtual bool SetNormalized(double position) = 0;
    // The display text of the value at a position.
    virtual KString FormatValue(double position) const = 0;
    // The position of a typed text, without storing it.
    virtual double ParseToNormalized(const KString& text) const = 0;
    virtual double GetCenterNormalized() const { return 0.0; }
    virtual int32_t GetStepCount() const { return 0; }
    // The text of step index (index / (steps - 1); step 0 below 2 steps).
    virtual KString GetStepText(int32_t index) const;
    virtual bool SetStep(int32_t index);
};

class KNumericValue : public KRangedValue {
public:
    // Validates, then derives the increments from the range again.
    virtual void RangeChanged() = 0;
    virtual double NormalizedToValue(double position) const = 0;
    // Positions to values in place; count <= 0 touches nothing. Allocation
    // free, so modulation code may call them on the audio thread.
    virtual void NormalizedToValueBlock(double* values, int32_t count) const = 0;
    virtual void NormalizedToValueBlockF(float* values, int32_t count) const = 0;

protected:
    // Refuses a range that is not finite or is inverted with a KException
    // of the given code (InvalidArgument from callers, InvalidData from
    // stored definitions).
    static void CheckFiniteRange(double min, double max, int32_t code);
    // The position p moved to the nearest of stepCount steps (p itself below
    // two steps), taken at the precision a host keeps positions in (VST 2
    // holds 32-bit floats): a value and the host's copy of it then show the
    // same step, even where the position falls on the tie between two steps
    // (0.15 over 31 steps: 4.5 in double, 4.5000002 from its float).
    static double SteppedPosition(double p, int32_t stepCount);
};
