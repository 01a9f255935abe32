// The image control types by name: each made, read and bound; a failure
// named after the control and left without a half-built control.
#include "gui/controls/image/KImageControlTypes.h"
#include "gui/controls/image/KImageXYPad.h"
#include "gui/controls/image/knobs/KImageKnob.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/AllocationCounter.h"
#include "support/ImageControlRig.h"

#include <gtest/gtest.h>

using testsupport::ImageControlRig;

TEST(KImageControlTypes, EachTypeIsMadeReadAndBound) {
    KParameterDoubleOf<KValueDouble> parameter(0.0, 0.0, 1.0), second(0.0, 0.0, 1.0);
    ImageControlRig r;
    r.AddBlank("strip", 40, 80);
    struct Case {
        const char* type;
        const char* element;
    } cases[] = {
        {"", "<control image='strip' height='40' pos='5,6'/>"},
        {"units", "<control size='40,20'/>"},
        {"image", "<control image='strip'/>"},
        {"order", "<control size='100,20' items='A;B'/>"},
        {"slider", "<control size='20,100'/>"},
        {"switch", "<control image='strip'/>"},
        {"menu", "<control size='40,20'/>"},
        {"xypad", "<control image='strip' size='100,100'/>"},
        {"needle", "<control size='40,40' center='20,20' min='0,20' max='40,20'/>"},
        {"text", "<control size='40,20' text='a'/>"},
        {"set", "<control size='40,20' value='1'/>"},
    };
    for (const Case& c : cases) {
        const int32_t before = r.window->ChildCount();
        KControl* control = CreateImageControl(KString::FromLatin1(c.type), r.window, r.Element(c.element), &r.library,
                                               &parameter, &second);
        ASSERT_NE(control, nullptr) << c.type;
        EXPECT_EQ(r.window->ChildCount(), before + 1) << c.type;
        EXPECT_GT(control->GetWidth(), 0) << c.type;
        if (auto* bound = dynamic_cast<KParameterControl*>(control)) {
            EXPECT_EQ(bound->GetParameter(), &parameter) << c.type;
        }
    }
    auto* knob = dynamic_cast<KImageKnob*>(r.window->Child(0));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetPosition(), (KPoint{5, 6}));
    auto* pad = dynamic_cast<KImageXYPad*>(r.window->Child(7));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetSecondValue(), second.GetValueObject());
}

TEST(KImageControlTypes, AFailureNamesTheControlAndLeavesNoControlBehind) {
    ImageControlRig r;
    r.AddBlank("strip", 100, 2400);
    KXmlNode& element = r.Element("<control target='7' image='strip' height='70'/>");
    const int32_t before = r.window->ChildCount();
    try {
        CreateImageControl(KString(), r.window, element, &r.library, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const KException& e) {
        EXPECT_EQ(e.Message().ToUtf8(),
                  "Error loading control 7 of type .\n\nError: Incorrect image size 100,2400 not vertically "
                  "divisible by ImageHeight 70.");
    }
    EXPECT_EQ(r.window->ChildCount(), before);
    EXPECT_THROW(CreateImageControl(KString("dial"), r.window, element, &r.library, nullptr), KException);
    EXPECT_EQ(r.window->ChildCount(), before);
}

// Memory one control's definition asks for and cannot get is that control's
// error too, in the same words: it does not escape as std::bad_alloc.
TEST(KImageControlTypes, AFailedAllocationIsTheControlsError) {
    ImageControlRig r;
    r.AddBlank("bar", 20, 320);
    std::string fillers = "0";
    for (int32_t i = 0; i < 20000; ++i) fillers += ",1";
    KXmlNode& element = r.Element("<control target='7' image='bar' fillerx='" + fillers + "'/>");
    const int32_t before = r.window->ChildCount();
    try {
        testsupport::AllocationLimit limit(32 * 1024);  // below the list's room
        CreateImageControl(KString("switch"), r.window, element, &r.library, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const KException& e) {
        EXPECT_EQ(e.Message().ToUtf8(), "Error loading control 7 of type switch.\n\nError: Out of memory.");
    } catch (...) { ADD_FAILURE() << "not the control's error"; }
    EXPECT_EQ(r.window->ChildCount(), before);
}
