#pragma once
// The typed variable "threadpriority": a thread's priority by name, "Idle"
// ... "Critical"; a text that names no priority reads as "Normal".
#include "gui/drawing/keywords/GuiKeywordLists.h"
#include "plugin/values/numbers/KEnumValue.h"

struct KThreadPriorityItems {
    static constexpr int32_t kCount = 7;
    static constexpr int32_t kFallback = kThreadPriorityDefault;
    static const KKeywordTable<kCount>& Keywords() { return ThreadPriorityKeywords(); }
};

using KThreadPriorityValue = KEnumValue<KThreadPriorityItems>;
