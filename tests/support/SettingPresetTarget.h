#pragma once
// A preset target whose whole state is one "Setting" attribute: what the
// preset manager's tests save and load through. Each test derives its own
// load (what it records, accepts or refuses).
#include <string>
#include <utility>

#include "io/xml/KXmlNode.h"
#include "plugin/presets/KPresetObject.h"

namespace testsupport {

class SettingPresetTarget : public KPresetObject {
public:
    explicit SettingPresetTarget(std::string initial) : setting(std::move(initial)) {}
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override {
        if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
        KVariant v;
        v.SetText(KString::FromUtf8(setting));
        node.SetAttribute(KXmlName("Setting"), v);
        return true;
    }
    std::string setting;
};

}  // namespace testsupport
