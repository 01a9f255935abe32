#include "plugin/values/curves/KValueLogDouble.h"

#include <algorithm>
#include <cmath>

#include "core/errors/KException.h"
#include "core/text/formatting/KValueText.h"
#include "dsp/simd/dispatch/SimdKernels.h"
#include "platform/vector/KVec.h"

namespace {

void CheckPositive(double min, int32_t code) {
    if (!(min > 0.0)) throw KException("A logarithmic value needs a range above 0.", code);
}

}  // namespace

KValueLogDouble::KValueLogDouble(double initial, double min, double max) : KValueDoubleNormStep(initial, min, max) {
    CheckPositive(min, KException::InvalidArgument);
    DefaultIncrements();
    KeepLogs();
}

void KValueLogDouble::KeepLogs() {
    logMin_ = std::log(GetMin());
    logMax_ = std::log(GetMax());
}

void KValueLogDouble::LoadXML(KXmlNode& node) {
    KValueDoubleNormStep::LoadXML(node);
    if (!(GetMin() > 0.0)) {
        SetRange(1.0, std::max(GetMax(), 1.0));
        CheckPositive(0.0, KException::InvalidData);
    }
    KeepLogs();
}

void KValueLogDouble::RangeChanged() {
    KValueDoubleNormStep::RangeChanged();
    KeepLogs();
}

KString KValueLogDouble::GetText() const { return FormatFrequency(Get()); }

bool KValueLogDouble::SetText(const KString& text) { return StoreValidated(ParseFrequency(text)); }

bool KValueLogDouble::SetValueDirect(double x) {
    if (!(x - 1e-10 > 0.0)) return false;
    Set(1.0 / x);
    Validate();
    return true;
}

double KValueLogDouble::ValueToNormalized(double value) const {
    const double span = logMax_ - logMin_;
    if (span == 0.0) return 0.0;
    const double p = (std::log(std::max(value, GetMin())) - logMin_) / span;
    return std::isnan(p) ? 0.0 : p;
}

double KValueLogDouble::NormalizedToValue(double position) const {
    return std::exp(logMin_ + (logMax_ - logMin_) * position);
}

KString KValueLogDouble::FormatValue(double position) const { return FormatFrequency(NormalizedToValue(position)); }

double KValueLogDouble::ParseToNormalized(const KString& text) const { return ValueToNormalized(ParseFrequency(text)); }

void KValueLogDouble::NormalizedToValueBlock(double* values, int32_t count) const {
    if (count <= 0) return;
    SimdKernels::VectorF64_04(values, values, count, logMax_ - logMin_, logMin_);
    KVec::ExpInPlace(values, count);
}

void KValueLogDouble::NormalizedToValueBlockF(float* values, int32_t count) const {
    if (count <= 0) return;
    SimdKernels::VectorF32_15(values, values, count, static_cast<float>(logMax_ - logMin_),
                              static_cast<float>(logMin_));
    KVec::ExpInPlace(values, count);
}
