#include "plugin/modular/KModuleTypeRegistry.h"

bool KModuleTypeRegistry::SameName(const KString& a, const KString& b) { return a.CompareNoCase(0, b) == 0; }

const KModuleType& KModuleTypeRegistry::Add(KModuleType type) {
    if (type.typeName.IsEmpty()) type.typeName = type.key;
    if (type.displayName.IsEmpty()) type.displayName = type.typeName;
    types_.push_back(std::make_unique<KModuleType>(std::move(type)));
    return *types_.back();
}

void KModuleTypeRegistry::AddAlias(const KString& oldName, const KString& newName) {
    for (auto& alias : aliases_) {
        if (SameName(alias.first, oldName)) {
            alias.second = newName;
            return;
        }
    }
    aliases_.emplace_back(oldName, newName);
}

const KModuleType* KModuleTypeRegistry::FindByName(const KString& name) const {
    for (const auto& type : types_)
        if (SameName(type->typeName, name)) return type.get();
    for (const auto& type : types_)
        if (SameName(type->key, name) || SameName(type->displayName, name)) return type.get();
    return nullptr;
}

const KModuleType* KModuleTypeRegistry::FindByNameOrAlias(const KString& name) const {
    if (const KModuleType* found = FindByName(name)) return found;
    KString current = name;
    for (std::size_t i = 0; i < types_.size(); ++i) {
        const KString* next = nullptr;
        for (const auto& alias : aliases_)
            if (SameName(alias.first, current)) next = &alias.second;
        if (next == nullptr) return nullptr;
        current = *next;
        if (SameName(current, name)) return nullptr;
        if (const KModuleType* found = FindByName(current)) return found;
    }
    return nullptr;
}
