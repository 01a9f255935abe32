#pragma once
// The problems met while a state was read, collected for one report: the
// messages separated by an empty line, under the title of the first one.
#include "core/text/strings/KString.h"

class KPluginLoadWarnings {
public:
    void Add(const KString& message, const KString& title);
    void Clear() {
        text_ = KString();
        title_ = KString();
    }
    const KString& Text() const { return text_; }
    const KString& Title() const { return title_; }

private:
    KString text_;
    KString title_;
};
