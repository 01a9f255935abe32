#include "platform/aax/AaxParameterManager.h"

bool AAX_CParameterManager::AddParameter(std::unique_ptr<AAX_CParameter> parameter) {
    if (!parameter || parameter->Identifier().empty() ||
        parameter->Identifier().size() > AAX_CParameter::kMaxIdentifierLength ||
        GetParameterByID(parameter->Identifier()) != nullptr) {
        return false;
    }
    parameter->SetAutomationDelegate(delegate_);
    parameters_.push_back(std::move(parameter));
    return true;
}

AAX_CParameter* AAX_CParameterManager::GetParameterByID(std::string_view identifier) const {
    for (const auto& p : parameters_) {
        if (p->Identifier() == identifier) return p.get();
    }
    return nullptr;
}

AAX_CParameter* AAX_CParameterManager::GetParameter(int32_t index) const {
    if (index < 0 || index >= NumParameters()) return nullptr;
    return parameters_[static_cast<std::size_t>(index)].get();
}

void AAX_CParameterManager::SetAutomationDelegate(AAX_IAutomationDelegate* delegate) {
    delegate_ = delegate;
    for (const auto& p : parameters_) p->SetAutomationDelegate(delegate);
}
