#pragma once
// MultiParameterLink: the link record of multiparameters, a ParameterLink
// with the values of the banks (each a position 0..1; only the first
// BankCount are used) and whether values between banks are interpolated.
//
// Every bank reads 0.5 until one is set to another value: only then does the
// link get its block of bank values (most links of an instance never leave
// the middle, and the block is a kilobyte). The block is made by the writer
// of a bank value, which holds the section lock as propagation does (or owns
// a link not yet listed), and stays until the link goes; a reader never
// allocates.
#include <memory>

#include "modulation/links/ParameterLink.h"

class MultiParameterLink : public ParameterLink {
public:
    static constexpr int32_t kBankCount = 129;
    static constexpr double kUnsetBankValue = 0.5;

    explicit MultiParameterLink(KLinkTargetHost* owner) : ParameterLink(owner) {}

    // bank 0 .. kBankCount - 1.
    double GetBankValue(int32_t bank) const {
        return banks_ != nullptr ? banks_[static_cast<size_t>(bank)] : kUnsetBankValue;
    }
    void SetBankValue(int32_t bank, double value) {
        const double v = ClampUnit(value);
        if (banks_ == nullptr) {
            if (v == kUnsetBankValue) return;
            MakeBanks();
        }
        banks_[static_cast<size_t>(bank)] = v;
    }
    bool GetInterpolate() const { return interpolate_; }
    void SetInterpolate(bool on) { interpolate_ = on; }

private:
    void MakeBanks() {
        banks_ = std::make_unique_for_overwrite<double[]>(kBankCount);
        for (int32_t i = 0; i < kBankCount; ++i) banks_[static_cast<size_t>(i)] = kUnsetBankValue;
    }

    std::unique_ptr<double[]> banks_;
    bool interpolate_ = true;
};
