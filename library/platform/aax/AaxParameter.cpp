#include "platform/aax/AaxParameter.h"

#include <algorithm>
#include <cmath>

namespace {
double Clamp01(double v) { return v >= 0.0 ? std::min(v, 1.0) : 0.0; }
}  // namespace

AAX_CParameter::AAX_CParameter(std::string identifier, std::string name, double defaultNormalized,
                               AAX_EParameterType type, bool automatable)
    : identifier_(std::move(identifier)),
      name_(std::move(name)),
      default_(Clamp01(defaultNormalized)),
      value_(default_),
      type_(type),
      valueType_(type == AAX_EParameterType::Bool ? AAX_EParameterValueType::Discrete
                                                  : AAX_EParameterValueType::Continuous),
      automatable_(automatable) {}

void AAX_CParameter::SetNormalizedValue(double normalized) {
    if (delegate_ != nullptr) {
        delegate_->PostSetValueRequest(identifier_.c_str(), Clamp01(normalized));
    } else {
        UpdateNormalizedValue(normalized);
    }
}

void AAX_CParameter::UpdateNormalizedValue(double normalized) {
    value_ = Clamp01(normalized);
    if (type_ == AAX_EParameterType::Bool) value_ = value_ >= 0.5 ? 1.0 : 0.0;
}

int32_t AAX_CParameter::NumberOfSteps() const {
    if (steps_ > 0) return steps_;
    return valueType_ == AAX_EParameterValueType::Discrete ? kDiscreteSteps : kContinuousSteps;
}

void AAX_CParameter::SetBinaryTexts(std::string off, std::string on) {
    offText_ = std::move(off);
    onText_ = std::move(on);
}

std::string AAX_CParameter::ValueText(double normalized, int32_t maxLength) const {
    std::string text;
    if (type_ == AAX_EParameterType::Bool) {
        text = normalized >= 0.5 ? onText_ : offText_;
    } else {
        // Three decimals in thousandths, ties to even, without the C locale.
        const double v = Clamp01(normalized);
        const long long thousandths = std::llrint(v * 1000.0);
        text = std::to_string(thousandths / 1000) + '.';
        const std::string fraction = std::to_string(thousandths % 1000);
        text += std::string(3 - fraction.size(), '0') + fraction;
    }
    if (maxLength >= 0 && text.size() > static_cast<std::size_t>(maxLength)) text.resize(maxLength);
    return text;
}
