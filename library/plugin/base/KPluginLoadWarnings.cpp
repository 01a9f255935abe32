#include "plugin/base/KPluginLoadWarnings.h"

void KPluginLoadWarnings::Add(const KString& message, const KString& title) {
    if (text_.IsEmpty()) {
        title_ = title;
    } else {
        text_.Append(KString("\n\n"));
    }
    text_.Append(message);
}
