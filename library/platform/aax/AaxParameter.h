#pragma once
// One parameter of the stand-in AAX library: an identifier of at most 31
// characters, a name, a normalised value and default (0..1), a taper (linear
// or binary), a display (a number with three decimals, or two texts for a
// switch), the automatable flag, a step count and a discrete or continuous
// type. Setting a value goes to the host as an automation request when an
// automation delegate is attached; the host's confirmation comes back as an
// update, which alone stores the value.
#include "platform/aax/AaxHostInterfaces.h"

#include <cstdint>
#include <string>

enum class AAX_EParameterType : int32_t { Float = 0, Bool = 1 };
enum class AAX_EParameterValueType : int32_t { Continuous = 0, Discrete = 1 };

class AAX_CParameter {
public:
    static constexpr std::size_t kMaxIdentifierLength = 31;
    static constexpr int32_t kContinuousSteps = 128;
    static constexpr int32_t kDiscreteSteps = 2;

    AAX_CParameter(std::string identifier, std::string name, double defaultNormalized, AAX_EParameterType type,
                   bool automatable);

    const std::string& Identifier() const { return identifier_; }
    const std::string& Name() const { return name_; }
    AAX_EParameterType Type() const { return type_; }
    bool Automatable() const { return automatable_; }

    double DefaultNormalized() const { return default_; }
    double NormalizedValue() const { return value_; }
    // Through the host when a delegate is attached, else stored at once.
    void SetNormalizedValue(double normalized);
    // The host's confirmation: stores the value (clamped to 0..1).
    void UpdateNormalizedValue(double normalized);

    void SetNumberOfSteps(int32_t steps) { steps_ = steps; }
    // The set count, else 2 for a discrete and 128 for a continuous parameter.
    int32_t NumberOfSteps() const;
    void SetValueType(AAX_EParameterValueType type) { valueType_ = type; }
    AAX_EParameterValueType ValueType() const { return valueType_; }

    // The texts of a switch's two states (binary display).
    void SetBinaryTexts(std::string off, std::string on);
    // The display text of a normalised value, cut to maxLength characters
    // (no cut for a length below 0). Independent of the C locale.
    std::string ValueText(double normalized, int32_t maxLength) const;

    void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) { delegate_ = delegate; }

private:
    std::string identifier_;
    std::string name_;
    double default_;
    double value_;
    AAX_EParameterType type_;
    AAX_EParameterValueType valueType_;
    bool automatable_;
    int32_t steps_ = 0;
    std::string offText_;
    std::string onText_;
    AAX_IAutomationDelegate* delegate_ = nullptr;
};
