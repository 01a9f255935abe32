#pragma once
// Feature sections that hold nothing: every pass and query does nothing, so a
// test overrides only the answer it is about.
#include "plugin/base/KPluginSections.h"

namespace testsupport {

class QuietSections : public KPluginSections {
public:
    void PrepareLoad() override {}
    void StoreMultiParameterSettings(KXmlNode&, const KStoreContext&) override {}
    void StoreMultiParameterLinks(KXmlNode&, const KStoreContext&) override {}
    void AddHostParameters(KAudioPluginBase&) override {}
    void PublishMultiParameters() override {}
    bool UpdateLinkValues() override { return false; }
};

}  // namespace testsupport
