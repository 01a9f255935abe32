#pragma once
// The stored module list a container's state holds: a "Plugins" element
// with one "Plugin" child per module (element names in any letter case),
// each naming its module type in "Name". Reading hands every child whose type
// the registry knows to the container; an unknown type shows
// "Module not found: " with its name and is left out.
#include "core/errors/KWarningBox.h"
#include "io/xml/KXmlNode.h"
#include "plugin/modular/KModuleTypeRegistry.h"

// place(item, type, name) for each known module, in stored order.
template <typename Place>
void ReadStoredModuleList(KXmlNode& node, const KModuleTypeRegistry& registry, Place&& place) {
    KXmlNode* plugins = node.GetOrAddSubItem(KString("Plugins"));
    for (KXmlNode* item = plugins->GetFirstChild(); item != nullptr; item = item->GetNextSibling()) {
        if (!KModuleTypeRegistry::SameName(item->GetName(), KString("Plugin"))) continue;
        const KString name = item->GetRequiredAttribute(KXmlName("Name")).GetString();
        const KModuleType* type = registry.FindByNameOrAlias(name);
        if (type == nullptr) {
            KString text("Module not found: ");
            text.Append(name);
            ShowWarningBox(text);
            continue;
        }
        place(*item, *type, name);
    }
}
