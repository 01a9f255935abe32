#pragma once
// The five ways a multiparameter turns its value into target positions; the
// number is the stored "Mode".
#include <cstdint>

enum class KMultiParameterMode : int32_t { Normal = 0, Switch = 1, Trigger = 2, Banks = 3, Meter = 4 };
