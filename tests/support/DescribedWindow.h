#pragma once
// A window built from a GUI description, and the attributes of a dumped one,
// for the tests of the description language.
#include "gui/controls/KControl.h"
#include "io/xml/KXmlNode.h"
#include "support/HeadlessWindowRig.h"
#include "support/XmlTestSupport.h"

#include <memory>
#include <string>

namespace testsupport {

// An attribute's text, "<absent>" where the node has none.
inline std::string DescribedAttr(KXmlNode& node, const char* name) {
    KString out;
    node.GetAttributeText(out, KXmlName(KString::FromLatin1(name)), KString("<absent>"));
    return out.ToUtf8();
}

inline std::unique_ptr<KControl> BuildDescribedWindow(HeadlessWindowRig& rig, const std::string& description) {
    KXmlNode node;
    xmltest::LoadQuoted(node, description);
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("Window"));
    window->ReadProperties(node);
    return window;
}

}  // namespace testsupport
