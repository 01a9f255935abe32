#pragma once
// Controls of a window's tree found by name, as the tests look them up.
#include "gui/controls/KControl.h"

#include <string>
#include <string_view>

namespace testsupport {

// The first direct child of that name, or null.
inline KControl* ChildNamed(const KControl& parent, std::string_view name) {
    for (int32_t i = 0; i < parent.ChildCount(); ++i)
        if (parent.Child(i)->GetName().ToUtf8() == name) return parent.Child(i);
    return nullptr;
}

// The first control of that name in root's tree (root itself first, then
// depth first), or null.
inline KControl* ControlNamed(KControl& root, std::string_view name) {
    if (root.GetName().ToUtf8() == name) return &root;
    for (int32_t i = 0; i < root.ChildCount(); ++i)
        if (KControl* found = ControlNamed(*root.Child(i), name)) return found;
    return nullptr;
}

}  // namespace testsupport
