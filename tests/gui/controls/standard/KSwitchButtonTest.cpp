// A switchable button bound to an outside flag: a press switches it and
// the flag follows; without a flag it keeps a state of its own.
#include "gui/controls/KInputEvent.h"
#include "gui/controls/standard/KButton.h"

#include <gtest/gtest.h>

namespace {

void Press(KButton& button) {
    KInputEvent event{};
    event.code = kInputLeftDown;
    button.OnEvent(event);
    event.code = kInputLeftUp;
    button.OnEvent(event);
}

}  // namespace

TEST(KSwitchButton, APressSwitchesTheOutsideFlagOrTheButtonsOwnState) {
    uint8_t shown = 0;
    KTextLabel caption(KString("Show"));
    {
        KButton bound(nullptr, KString("Show"), caption, &shown);
        EXPECT_TRUE(bound.IsSwitchable());
        EXPECT_TRUE(bound.IsSwitchStateBound());
        EXPECT_EQ(caption.ShareCount(), 2);  // the caption's content is shared, not copied
        Press(bound);
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(bound.IsSwitched());
        shown = 0;  // the owner's flag is the state
        EXPECT_FALSE(bound.IsSwitched());
        Press(bound);
        Press(bound);
        EXPECT_EQ(shown, 0);
    }
    EXPECT_EQ(caption.ShareCount(), 1);  // the button went, the caption stays its owner's
    EXPECT_EQ(caption.GetText().ToUtf8(), "Show");

    KButton own(nullptr, KString("Toggle"), caption, nullptr);
    EXPECT_FALSE(own.IsSwitchStateBound());
    Press(own);
    EXPECT_TRUE(own.IsSwitched());
    EXPECT_EQ(shown, 0);
}
