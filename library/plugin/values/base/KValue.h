#pragma once
// KValue: the root of the typed values that parameters, GUI descriptions and
// settings hold. A value has a name (the key it is stored under, "value"
// until a definition gives it an "id") and a changed mark that every storing
// operation sets and that its user clears after reacting. The ranged
// interface (KRangedValue.h) adds editing, texts and the normalised view.
#include <cstdint>

#include "core/text/strings/KString.h"

class KXmlNode;
struct KStoreContext;

class KValue {
public:
    KValue() = default;
    virtual ~KValue() = default;
    KValue(const KValue&) = delete;
    KValue& operator=(const KValue&) = delete;

    // The value as stored text; the base has none.
    virtual KString GetValueText() const { return KString(); }
    virtual void SetValueText(const KString&) {}
    // Answers whether the value changed.
    virtual bool ResetToDefault() = 0;
    virtual bool IsDefault() const { return false; }
    // Writes GetValueText under the name unless the value is the default;
    // reads it back through SetValueText, or resets to the default when the
    // attribute is missing.
    virtual void Store(KXmlNode& node, const KStoreContext& context);

    // The "id" attribute of a definition, when present, becomes the name.
    void LoadId(KXmlNode& node);

    const KString4& GetName() const { return name_; }
    void SetName(const KStringBase& name) { name_ = name; }
    bool IsChanged() const { return changed_ != 0; }
    void MarkChanged() { changed_ = 1; }
    void ClearChanged() { changed_ = 0; }

private:
    KString4 name_ = "value";
    uint8_t changed_ = 0;
};
