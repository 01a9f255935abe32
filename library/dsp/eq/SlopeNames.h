#pragma once
// The slope items of the side-chain EQ's high-pass and low-pass cascades:
// "Off", "HP 6", "HP 12", "HP 24" ... "HP 120" (and "LP ..." likewise); the
// index is the item number.
#include "core/containers/KKeywordTable.h"

const KKeywordTable<12>& HighPassSlopeNames();
const KKeywordTable<12>& LowPassSlopeNames();
