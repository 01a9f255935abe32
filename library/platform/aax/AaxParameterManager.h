#pragma once
// The stand-in AAX library's parameter manager: owns an effect's parameters
// in the order they were added and finds them by identifier.
#include "platform/aax/AaxParameter.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class AAX_CParameterManager {
public:
    // False (and the parameter dropped) for an identifier that is empty,
    // longer than 31 characters or already present.
    bool AddParameter(std::unique_ptr<AAX_CParameter> parameter);
    // Null when absent.
    AAX_CParameter* GetParameterByID(std::string_view identifier) const;
    int32_t NumParameters() const { return static_cast<int32_t>(parameters_.size()); }
    AAX_CParameter* GetParameter(int32_t index) const;
    void SetAutomationDelegate(AAX_IAutomationDelegate* delegate);
    void RemoveAllParameters() { parameters_.clear(); }

private:
    std::vector<std::unique_ptr<AAX_CParameter>> parameters_;
    AAX_IAutomationDelegate* delegate_ = nullptr;
};
