#pragma once
// The characters an edit field accepts while a value is typed into it, and
// the input-kind number the edit field reads. One static filter per family:
// integers, doubles and lists.
#include <cstdint>

struct KValueCharacterFilter {
    bool (*allows)(char16_t ch);
    int32_t inputKind;

    // '-' and the digits; input kind 2.
    static const KValueCharacterFilter& Integer();
    // ',' '-' '.' and the digits; input kind 6.
    static const KValueCharacterFilter& Double();
    // Every character; input kind 23.
    static const KValueCharacterFilter& Any();
};
