#include "plugin/modular/KModuleTypeRegistry.h"

bool KModuleTypeRegistry::SameName(const KString& a, const KString& b) { return a.CompareNoCase(0, b) == 0; }

const KModuleType& KModuleTypeRegistry::Add(KModuleType type) {
    if (type.typeName.IsEmpty()) type.typeName = type.key;
    if (type.displayName.IsEmpty()) type.displayName = type.typeName;
    types_.push_back(std::make_unique<KModuleType>(std::move(type)));
    return *types_.back();
}

void KModuleTypeRegistry::AddAlias(const KString& oldName, const KString& newName) {
    aliases_.Insert(oldName, newName);
}

void KModuleTypeRegistry::AddStoredChainAlias(const KString& oldName, const KString& newName) {
    storedChainAliases_.Insert(oldName, newName);
}

KString KModuleTypeRegistry::ResolveStoredChainName(const KString& name) const {
    const KString* mapped = storedChainAliases_.Get(name);
    return mapped != nullptr ? *mapped : name;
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
        const KString* next = aliases_.Get(current);
        if (next == nullptr) return nullptr;
        current = KString(*next);
        if (SameName(current, name)) return nullptr;
        if (const KModuleType* found = FindByName(current)) return found;
    }
    return nullptr;
}
