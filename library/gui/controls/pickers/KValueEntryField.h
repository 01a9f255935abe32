#pragma once
// The edit field of the value-entry dialog as its pickers see it: they read
// the value text typed so far and write the text that "Ok" will apply.
#include "core/text/strings/KString.h"

class KValueEntryField {
public:
    virtual ~KValueEntryField() = default;
    virtual KString GetEntryText() const = 0;
    virtual void SetEntryText(const KString& text) = 0;
};
