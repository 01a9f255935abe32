#pragma once
// Helpers of the parameter link tests: a host table of parameters with the
// name lookup a plug-in gives links (exact identifier, then older names that
// map to a current one), and a link source with fixed multiparameter values.
#include <map>
#include <string>
#include <vector>

#include "modulation/links/KLinkTargetHost.h"
#include "modulation/links/KLinkVariableSource.h"
#include "plugin/parameters/base/KParameter.h"

class FakeLinkHost : public KLinkTargetHost {
public:
    int32_t GetHostParameterCount() const override { return static_cast<int32_t>(parameters.size()); }
    KParameter* GetHostParameter(int32_t index) const override { return parameters[static_cast<size_t>(index)]; }
    int32_t ResolveParameterName(const KString& name, KString* nameToUpdate) override {
        ++resolveCalls;
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i]->GetIdentifier() == name) return static_cast<int32_t>(i);
        const auto renamed = olderNames.find(name.ToUtf8());
        if (renamed == olderNames.end()) return -1;
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i]->GetIdentifier().ToUtf8() == renamed->second) {
                if (nameToUpdate != nullptr) *nameToUpdate = parameters[i]->GetIdentifier();
                return static_cast<int32_t>(i);
            }
        return -1;
    }

    std::vector<KParameter*> parameters;
    std::map<std::string, std::string> olderNames;  // older identifier -> current one
    int resolveCalls = 0;
};

class FakeLinkSource : public KLinkVariableSource {
public:
    int32_t GetMultiParameterCount() const override { return static_cast<int32_t>(values.size()); }
    double GetMultiParameterValue(int32_t index) const override { return values[static_cast<size_t>(index)]; }
    int32_t GetLinkCount() const override { return static_cast<int32_t>(links.size()); }
    const ParameterLink* GetLink(int32_t index) const override { return links[static_cast<size_t>(index)]; }

    std::vector<double> values;
    std::vector<const ParameterLink*> links;
};
