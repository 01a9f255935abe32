#pragma once
// KParameterOneBased: an integer parameter stored from 0 and shown and typed
// from 1 (KValueOneBased): the bank selector, whose bank 1 is stored as 0.
// Host texts, typed texts and step labels all count from 1; the stored and
// automated number is the same as a plain KParameterInt's.
#include <memory>

#include "plugin/parameters/kinds/KParameterInt.h"
#include "plugin/values/numbers/KValueOneBased.h"

class KParameterOneBased : public KParameterInt {
public:
    KParameterOneBased(int32_t initial, int32_t min, int32_t max)
        : KParameterInt(std::make_unique<KValueOneBased>(initial, min, max)) {}
};
