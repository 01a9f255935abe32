#include "plugin/values/base/KValueCharacterFilter.h"

#include "core/text/formatting/KCharacterClass.h"

namespace {

bool AllowsInteger(char16_t ch) { return IsDigit(ch) || ch == u'-'; }
bool AllowsDouble(char16_t ch) { return IsDigit(ch) || ch == u'-' || ch == u'.' || ch == u','; }
bool AllowsAny(char16_t) { return true; }

constexpr KValueCharacterFilter kInteger{AllowsInteger, 2};
constexpr KValueCharacterFilter kDouble{AllowsDouble, 6};
constexpr KValueCharacterFilter kAny{AllowsAny, 23};

}  // namespace

const KValueCharacterFilter& KValueCharacterFilter::Integer() { return kInteger; }
const KValueCharacterFilter& KValueCharacterFilter::Double() { return kDouble; }
const KValueCharacterFilter& KValueCharacterFilter::Any() { return kAny; }
