// Parameter-bound controls driven by injected input on the headless window
// layer, with a test host recording what reaches it.
#include "gui/controls/values/KValueControl.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/HeadlessWindowRig.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

using platform::NativePoint;
using testsupport::HostParameterPlugin;
using testsupport::TestHostAdapter;
using EditKind = TestHostAdapter::EditKind;

namespace {

// A window holding one knob bound to the first parameter of a plug-in that
// a test host runs.
struct KnobHostRig {
    KnobHostRig() {
        auto p = std::make_unique<HostParameterPlugin>();
        p->AddValue("Gain");
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        host->edits.clear();
        window = rig.MakeWindow({100, 100}, {200, 150});
        knob = new KValueControl(window, KString("Knob"), &plugin->ValueAt(0), false);
        knob->SetPosition(KPoint{20, 20});
        knob->SetSize(40, 40);
        window->ShowWindow();
        native = rig.Native(window);
        rig.Pump();
    }
    void Button(NativePoint at, bool down, int32_t button = 0) {
        rig.backend.InjectButton(native, button, down, at);
        rig.Pump();
    }
    void Move(NativePoint at) {
        rig.backend.InjectMouseMove(native, at);
        rig.Pump();
    }
    int32_t Count(EditKind kind) const {
        int32_t n = 0;
        for (const TestHostAdapter::Edit& e : host->edits) n += e.kind == kind;
        return n;
    }

    HeadlessWindowRig rig{HeadlessWindowRig::GuiStyle::Neutral};
    HostParameterPlugin* plugin = nullptr;
    std::unique_ptr<TestHostAdapter> host;
    RecordingControl* window = nullptr;
    KValueControl* knob = nullptr;
    platform::NativeWindow native = 0;
};

}  // namespace

TEST(KParameterControl, AnInjectedDragIsOneGestureOfSeveralEditsThatTheHostReads) {
    KnobHostRig h;
    h.Move({40, 40});
    h.Button({40, 40}, true);
    for (int32_t y = 38; y >= 30; y -= 2) h.Move({40, y});
    h.Button({40, 30}, false);

    ASSERT_FALSE(h.host->edits.empty());
    EXPECT_EQ(h.Count(EditKind::Begin), 1);
    EXPECT_EQ(h.Count(EditKind::End), 1);
    EXPECT_GE(h.Count(EditKind::Perform), 3);
    EXPECT_EQ(h.host->edits.front().kind, EditKind::Begin);
    EXPECT_EQ(h.host->edits.back().kind, EditKind::End);
    // Upwards increases; the host's last value is the control's.
    double last = -1.0;
    for (const TestHostAdapter::Edit& e : h.host->edits)
        if (e.kind == EditKind::Perform) {
            EXPECT_GT(e.value, last);
            last = e.value;
        }
    EXPECT_GT(last, 0.0);
    EXPECT_DOUBLE_EQ(last, h.knob->GetValue()->GetNormalized());
    EXPECT_DOUBLE_EQ(last, h.plugin->ValueAt(0).GetNormalizedValue());
    EXPECT_FALSE(h.knob->IsDragging());
}

TEST(KParameterControl, EscapeDuringADragRestoresTheStartValueAndClosesTheGesture) {
    KnobHostRig h;
    h.plugin->ValueAt(0).SetNormalizedValue(0.5);
    h.Button({40, 40}, true);
    h.Move({40, 20});
    ASSERT_GT(h.plugin->ValueAt(0).GetNormalizedValue(), 0.5);
    h.rig.backend.InjectKey(h.native, 27, true);
    h.rig.Pump();
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(0).GetNormalizedValue(), 0.5);
    EXPECT_EQ(h.Count(EditKind::Begin), 1);
    EXPECT_EQ(h.Count(EditKind::End), 1);
    h.Button({40, 20}, false);
    EXPECT_EQ(h.Count(EditKind::End), 1);
}

TEST(KParameterControl, WheelAndCtrlRightClickAreWholeGesturesOfTheirOwn) {
    KnobHostRig h;
    h.rig.backend.InjectWheel(h.native, 1, {40, 40});
    h.rig.Pump();
    const double stepped = h.plugin->ValueAt(0).GetNormalizedValue();
    EXPECT_GT(stepped, 0.0);
    EXPECT_EQ(h.Count(EditKind::Begin), 1);
    EXPECT_EQ(h.Count(EditKind::End), 1);
    // Ctrl + right click: back to the default (0) in a second gesture.
    KInputEvent right{};
    right.code = kInputRightDown;
    right.modifiers = kModifierControl;
    EXPECT_EQ(h.knob->ResetOrMenu(right), 1);
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(0).GetNormalizedValue(), 0.0);
    EXPECT_EQ(h.Count(EditKind::Begin), 2);
    EXPECT_EQ(h.Count(EditKind::End), 2);
    EXPECT_DOUBLE_EQ(h.host->edits[h.host->edits.size() - 2].value, 0.0);
}

TEST(KParameterControl, TheParameterSeesItsControlUntilTheControlGoes) {
    KnobHostRig h;
    KParameter& parameter = h.plugin->ValueAt(0);
    EXPECT_EQ(parameter.GetControl(), static_cast<KBoundControl*>(h.knob));
    parameter.SetFlagB(KParameterBase::kEnabled, false);
    parameter.UpdateControlState();
    EXPECT_FALSE(h.knob->IsEnabled());
    delete h.knob;
    EXPECT_EQ(parameter.GetControl(), nullptr);
}

TEST(KParameterControl, AControlOutlivingItsParameterLetsGoOfIt) {
    KnobHostRig h;
    h.Button({40, 40}, true);  // a gesture open when the plug-in goes
    ASSERT_TRUE(h.knob->IsEditing());
    h.host.reset();
    EXPECT_EQ(h.knob->GetParameter(), nullptr);
    EXPECT_EQ(h.knob->GetValue(), nullptr);
    EXPECT_FALSE(h.knob->IsEditing());
    h.Move({40, 20});
    h.Button({40, 20}, false);
}
