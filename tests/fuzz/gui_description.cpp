// GUI descriptions are outside input: any document the loader accepts is
// built into a control tree below a window (layouts, controls, their common
// keys), every "value" element is made through the type registry, the tree
// is dumped as its control structure and its help texts are converted for
// the manual. A refusal is a KException; nothing may crash, leak or loop.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/description/KControlStructure.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "gui/manual/KHelpMarkup.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/base/KValue.h"
#include "support/FuzzTreeInput.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void MakeValues(KXmlNode& node) {
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, KString("value")) == 0) {
            try {
                std::unique_ptr<KValue> value = GetGuiTypeRegistry().CreateValue(*child);
            } catch (const KException&) {}
        }
        MakeValues(*child);
    }
}

void ConvertHelp(KControl& control) {
    KString html = ConvertHelpMarkupToHtml(control.GetHelp());
    StripIconTags(html);
    KString title = control.GetCaption();
    StripIconTags(title);
    for (int32_t i = 0; i < control.ChildCount(); ++i) ConvertHelp(*control.Child(i));
}

int32_t CountControls(const KXmlNode& node) {
    int32_t count = 0;
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetName() == "control") count += 1 + CountControls(*child);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KXmlNode root;
    if (!testsupport::LoadFuzzTree(data, size, root)) return 0;
    MakeValues(root);
    auto window = std::make_unique<KControl>(nullptr, KString("Fuzz"));
    try {
        window->ReadProperties(root);
    } catch (const KException&) {
        // What was built before the refusal stays and is dumped all the same.
    }
    ConvertHelp(*window);
    KXmlNode dump(KString("ControlStructure"));
    WriteControlStructure(*window, dump);
    Check(CountControls(dump) == window->CountDescendants());
    return 0;
}
