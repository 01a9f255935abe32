// The binding of a parameter to a control: both directions, the flag that
// keeps a control from writing, the remembered parameter, and a control
// whose tagged slots are all taken.
#include "gui/controls/KControl.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/editors/generator/ParameterBinding.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/HeadlessWindowRig.h"
#include "support/ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CountingControl : public KControl {
public:
    using KControl::KControl;
    void Repaint() override { ++repaints; }
    int32_t repaints = 0;
};

void ChangeByControl(KControl& control) {
    const KControlEventArgs args{nullptr, &control};
    control.ChangeEvent.ExecuteImmediately(&args);
}

void ChangeByCode(KParameter& parameter) { parameter.NotifyChanged(parameter.GetNormalizedValue()); }

TEST(ParameterBinding, TagAndHomeSlot) {
    EXPECT_EQ(kParameterTag, 0x41524150u);
    EXPECT_EQ(KControlTagSlots::StartSlot(kParameterTag), 2);
    HeadlessWindowRig rig;
    CountingControl control(rig.module->GetRoot(), KString("Knob"));
    KParameterBool parameter;
    EXPECT_EQ(BoundParameter(control), nullptr);
    BindParameterToControl(parameter, control);
    EXPECT_EQ(BoundParameter(control), &parameter);
    EXPECT_EQ(control.TagSlots().Find(kParameterTag), 2);
}

TEST(ParameterBinding, BothDirectionsByTheWriteFlag) {
    struct Case {
        bool takesChanges;
        int32_t edits;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        HeadlessWindowRig rig;
        CountingControl control(rig.module->GetRoot(), KString("Knob"));
        KParameterBool parameter;
        parameter.SetFlagE(kParameterTakesControlChanges, c.takesChanges);
        EventCounter edits;
        parameter.OnEdit().AddHandler(&edits, &EventCounter::On);
        BindParameterToControl(parameter, control);
        ChangeByControl(control);
        EXPECT_EQ(edits.calls, c.edits) << c.takesChanges;
        control.repaints = 0;
        ChangeByCode(parameter);
        EXPECT_EQ(control.repaints, 1) << c.takesChanges;
    }
}

TEST(ParameterBinding, ASecondParameterReplacesTheTagAndBothRepaint) {
    HeadlessWindowRig rig;
    CountingControl control(rig.module->GetRoot(), KString("Knob"));
    KParameterBool first, second;
    BindParameterToControl(first, control);
    BindParameterToControl(second, control);
    EXPECT_EQ(BoundParameter(control), &second);
    control.repaints = 0;
    ChangeByCode(first);
    ChangeByCode(second);
    EXPECT_EQ(control.repaints, 2);
    // The same pair again connects again.
    BindParameterToControl(second, control);
    control.repaints = 0;
    ChangeByCode(second);
    EXPECT_EQ(control.repaints, 2);
}

TEST(ParameterBinding, SixteenForeignTagsFailAndConnectNothing) {
    HeadlessWindowRig rig;
    CountingControl control(rig.module->GetRoot(), KString("Knob"));
    for (uint32_t tag = 1; tag <= 16; ++tag) control.TagSlots().Set(tag * 0x01010101u, KTagKind::Value, tag);
    KParameterBool parameter;
    EventCounter edits;
    parameter.OnEdit().AddHandler(&edits, &EventCounter::On);
    EXPECT_THROW(BindParameterToControl(parameter, control), KException);
    EXPECT_EQ(BoundParameter(control), nullptr);
    ChangeByControl(control);
    ChangeByCode(parameter);
    EXPECT_EQ(edits.calls, 0);
    EXPECT_EQ(control.repaints, 0);
    // With one slot free the binding takes it.
    control.TagSlots().ClearTag(0x0A0A0A0Au);
    BindParameterToControl(parameter, control);
    EXPECT_EQ(BoundParameter(control), &parameter);
}

// The control may go first: its bindings go with it.
TEST(ParameterBinding, AControlDestroyedFirstLeavesTheParameterQuiet) {
    HeadlessWindowRig rig;
    KParameterBool parameter;
    {
        CountingControl control(rig.module->GetRoot(), KString("Knob"));
        BindParameterToControl(parameter, control);
    }
    ChangeByCode(parameter);
    SUCCEED();
}

}  // namespace

namespace {

struct TouchLog : KEventReceiver {
    int32_t On(const KParameterTouch& touch) {
        states.push_back(touch.state);
        return 0;
    }
    std::vector<int32_t> states;
};

}  // namespace

// A knob's drag (begin, value, end) reaches the bound parameter's touch
// event, which the host rows turn into touch and release; a parameter
// without the gesture flag hears none.
TEST(ParameterBinding, EditGesturesReachTheParameterByTheGestureFlag) {
    for (const bool reports : {true, false}) {
        HeadlessWindowRig rig;
        KValueDouble value(0.0, 0.0, 1.0);
        KRotator knob(rig.module->GetRoot(), KString("Knob"), &value, 0);
        KParameterBool parameter;
        parameter.SetFlagE(kParameterReportsEditGestures, reports);
        TouchLog log;
        parameter.OnTouch().AddHandler(&log, &TouchLog::On);
        BindParameterToControl(parameter, knob);
        knob.EditOnce(0.5);
        EXPECT_EQ(log.states, reports ? (std::vector<int32_t>{0, 3}) : std::vector<int32_t>{}) << reports;
    }
}
