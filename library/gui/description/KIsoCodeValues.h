#pragma once
// The "language" and "country" variables of descriptions: list values over
// the ISO 639-1 languages and the ISO 3166-1 countries, by English name
// (the tables are generated at build time from the system's iso-codes
// lists). A "value" element reads "default" and "value" as item names; an
// unknown name leaves the first item.
#include "plugin/values/numbers/KValueList.h"

class KXmlNode;

class KIsoCodeValue : public KValueList {
public:
    enum class Kind { Language, Country };
    explicit KIsoCodeValue(Kind kind);

    void LoadXML(KXmlNode& node) override;
};
