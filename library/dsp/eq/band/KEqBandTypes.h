#pragma once
// The band types of the two EQ variants as stored names: the compressor EQ's
// fifteen and the side-chain EQ's ten, each indexed by its band type code.
// The side-chain codes are KBiquadFilter design types 0 to 9.
#include <cstdint>

#include "core/containers/KKeywordTable.h"

enum class KEqVariant : uint8_t {
    SideChain,   // ten types, no dynamics, default order 0
    Compressor,  // fifteen types, per-band dynamics, default order 5
};

const KKeywordTable<15>& CompressorEqTypeNames();
const KKeywordTable<10>& SideChainEqTypeNames();
// The item texts of a variant's band type list, in code order.
const char* const* EqTypeItems(KEqVariant variant);
int32_t EqTypeCount(KEqVariant variant);
// The compressor EQ's design type of a band type code (0 Peak ... 17
// AllPass); codes outside 0..14 give 0.
int32_t CompressorDesignType(int32_t bandType);
