#pragma once
// KStatic: a static text ("static"), or with kMultiLine one whose label
// spans several lines ("multilinestatic").
#include "gui/controls/standard/KButton.h"

class KStatic : public KStaticText {
public:
    static constexpr int32_t kMultiLine = 0x01;

    KStatic(KControl* parent, const KString& name, const KTextLabel& label, int32_t flags);
    int32_t GetFlags() const { return flags_; }
    bool IsMultiLine() const { return (flags_ & kMultiLine) != 0; }
    // The label's text, a new label when the control had none.
    void SetText(const KString& text);

private:
    int32_t flags_ = 0;
};
