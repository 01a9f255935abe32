#pragma once
// Named frequency ranges that an EQ graph draws as coloured bars in rows,
// with the settings of the row layout, and their stored form ("Areas").
#include <cstdint>
#include <memory>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "core/math/KLogFrequency.h"
#include "core/text/strings/KString.h"

class KXmlNode;
struct KStoreContext;

// One end of an area: log10 Hz in [min, max], stored in its own element as
// the attribute "value" (text with ten significant digits) unless it is the
// default; a missing attribute reads as the default, and a read value is
// clamped into the range (a text that is not a number reads as the default).
struct KGraphAreaLimit {
    double value = 2.6434526764861874;
    double min = kLog10Of20;
    double max = kLog10Of20000;
    double defaultValue = 2.6434526764861874;

    void Store(KXmlNode& node, const KStoreContext& context);
};

class KGraphArea {
public:
    // One "Item" element.
    void Store(KXmlNode& node, const KStoreContext& context);

    uint8_t enabled = 1;
    KString name = KString::FromLatin1("Undefined");
    KGraphAreaLimit minimum;
    KGraphAreaLimit maximum;
    uint32_t color = 0x64FF0000u;
    int32_t row = 0;
    int32_t height = 1;
    int32_t displayRow = 0;  // set by the painter
};

class KGraphAreas {
public:
    // The "Areas" element, under the areas lock.
    void Store(KXmlNode& node, const KStoreContext& context);

    std::vector<std::unique_ptr<KGraphArea>> areas;
    KCriticalSectionLock lock;
    int32_t rowHeight = 20;
    uint8_t fromTop = 0;
    uint8_t invertRows = 0;
    uint8_t maximizeRows = 1;
    double alpha = 0.5;
    double borderAlpha = 1.0;
};
