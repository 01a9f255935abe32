#pragma once
// MultiParameterLink: the link record of multiparameters, a ParameterLink
// with the values of the banks (each a position 0..1; only the first
// BankCount are used) and whether values between banks are interpolated.
#include <array>

#include "modulation/links/ParameterLink.h"

class MultiParameterLink : public ParameterLink {
public:
    static constexpr int32_t kBankCount = 129;

    explicit MultiParameterLink(KLinkTargetHost* owner) : ParameterLink(owner) { banks_.fill(0.5); }

    // bank 0 .. kBankCount - 1.
    double GetBankValue(int32_t bank) const { return banks_[static_cast<size_t>(bank)]; }
    void SetBankValue(int32_t bank, double value) { banks_[static_cast<size_t>(bank)] = ClampUnit(value); }
    bool GetInterpolate() const { return interpolate_; }
    void SetInterpolate(bool on) { interpolate_ = on; }

private:
    std::array<double, kBankCount> banks_{};
    bool interpolate_ = true;
};
