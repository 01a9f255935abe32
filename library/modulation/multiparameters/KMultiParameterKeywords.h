#pragma once
// The keyword tables of a multiparameter's stored value mode and editor
// mode (the word of value v is keyword v; letter case is ignored on reading).
#include "core/containers/KKeywordTable.h"

constexpr int32_t kValueModeCount = 10;
constexpr int32_t kEditorModeCount = 33;

const KKeywordTable<kValueModeCount>& ValueModeKeywords();
const KKeywordTable<kEditorModeCount>& EditorModeKeywords();
