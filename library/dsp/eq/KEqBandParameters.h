#pragma once
// The control parameters of a detector EQ's bands: per band an on/off, a
// frequency, a gain, a Q, a filter type and two harmonics values. They are
// never stored as parameters (identifier "~"): the EQ stores its bands itself.
//
// The parameter records here are the least the band parameters need of the
// plug-in's parameter classes, kept where the DSP code can reach them; the
// plug-in base grows its parameter classes from them.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/KString.h"

class KEqShapeProcessor;

class KParameter {
public:
    virtual ~KParameter() = default;

    KString name;
    KString shortName;
    KString identifier;  // "~": not persistent
    KString help;
    int32_t tag = 0;
    uint8_t flags = 0;  // bits 0 and 1: mode; bit 4: from the set's flags
    const void* parent = nullptr;
    KEqShapeProcessor* eq = nullptr;

    bool IsPersistent() const { return !(identifier.Length() == 1 && identifier.At(0) == u'~'); }

protected:
    void DefineBase(const void* newParent, const KString& newName, const KString& newIdentifier,
                    const KString& newHelp);
};

class KParameterBool : public KParameter {
public:
    static void Define(KParameterBool& parameter, const void* parent, const KString& name, const KString& identifier,
                       const KString& help, bool defaultValue, int32_t mode, int32_t extra);
    void Set(bool v);
    bool Get() const { return value != 0; }

    uint8_t defaultValue = 0;
    uint8_t value = 0;
    uint8_t* target = nullptr;  // bound field, when bound
};

class KParameterDouble : public KParameter {
public:
    static void Define(KParameterDouble& parameter, const void* parent, const KString& name, const KString& identifier,
                       const KString& help);
    // Sets the range (the value is clamped into it).
    void SetRange(double newMin, double newMax);
    void Set(double v);
    double Get() const { return value; }

    double minimum = 0.0;
    double maximum = 1.0;
    double defaultValue = 0.0;
    double value = 0.0;
    double* target = nullptr;    // bound field
    double* smoothed = nullptr;  // bound smoothed copy, when the band glides
};

class KParameterList : public KParameter {
public:
    static void Define(KParameterList& parameter, const void* parent, const KString& name, const KString& identifier,
                       const KString& help, int32_t defaultItem);
    void Set(int32_t item);
    int32_t Get() const { return value; }

    const char* const* items = nullptr;
    int32_t itemCount = 0;
    int32_t defaultValue = 0;
    int32_t value = 0;
    int32_t* target = nullptr;
};

// One band's seven parameters, in their order.
struct KEqBandParameter {
    KParameterBool enable;
    KParameterDouble frequency;
    KParameterDouble gain;
    KParameterDouble q;
    KParameterList type;
    KParameterDouble harmonics;
    KParameterDouble semitones;
};

struct KEqBandParameterSet {
    int32_t tag = 0;
    uint8_t flags = 0;
    KEqShapeProcessor* eq = nullptr;
    KString namePrefix;
    std::vector<std::unique_ptr<KEqBandParameter>> bands;
};

// Creates, for every band of eq, its parameter object in the EQ's set.
void DefineEqBandParameters(KEqBandParameterSet& set, KEqShapeProcessor& eq, const KString& namePrefix);
// Points every band parameter at its band's fields (and smoothed copies).
void BindEqBandParameters(KEqBandParameterSet& set);
