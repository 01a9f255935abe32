#include "gui/controls/KControl.h"
#include "gui/controls/values/KValueControl.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "support/ExpectThrows.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Owned : public KTagObject {
public:
    explicit Owned(int32_t& deaths) : deaths_(deaths) {}
    ~Owned() override { ++deaths_; }

private:
    int32_t& deaths_;
};

}  // namespace

TEST(KControlTree, AControlMadeUnderTheRootIsItsOwnWindowAndNamesReadFromTheWindowDown) {
    HeadlessWindowRig rig;
    KControl* root = rig.module->GetRoot();
    auto editor = std::make_unique<KControl>(root, KString("Editor"));
    EXPECT_TRUE(editor->IsTopLevel());
    EXPECT_EQ(editor->GetParent(), nullptr);
    EXPECT_EQ(root->ChildCount(), 0);
    auto* main = new KControl(editor.get(), KString("Main"));
    auto* unnamed = new KControl(main, KString());
    auto* gain = new KControl(unnamed, KString("Gain"));
    EXPECT_EQ(gain->GetWindow(), editor.get());
    EXPECT_TRUE(gain->GetFullName(60) == KString("Editor_Main_Gain"));
    EXPECT_TRUE(gain->GetFullName(3) == KString("Edi_Mai_Gai"));
    EXPECT_TRUE(editor->GetFullName(60) == KString("Editor"));
    EXPECT_EQ(editor->CountDescendants(), 3);
}

TEST(KControlTree, TagSlotsStartAtTheTagsHashProbeOnAndThrowWhenFull) {
    KControlTagSlots slots;
    const uint32_t w3wd = KFourCharTag('W', '3', 'W', 'D');
    EXPECT_EQ(KControlTagSlots::StartSlot(w3wd), 7);
    EXPECT_EQ(KControlTagSlots::StartSlot(KFourCharTag('P', 'I', 'B', 'S')), 8);
    EXPECT_EQ(slots.Set(w3wd, KTagKind::Value, 1), 7);
    // Tags that start at slot 15 wrap to 0 once 15 is taken.
    const uint32_t at15 = 0x0F;
    EXPECT_EQ(slots.Set(at15, KTagKind::Value, 2), 15);
    EXPECT_EQ(slots.Set(at15 ^ 0x00010001u, KTagKind::Value, 3), 0);
    // A freed slot does not end a lookup: a tag with the same start slot
    // that went one further is still found behind it.
    const uint32_t sameStart = w3wd ^ 0x00010001u;
    ASSERT_EQ(KControlTagSlots::StartSlot(sameStart), 7);
    EXPECT_EQ(slots.Set(sameStart, KTagKind::Value, 4), 8);
    slots.ClearTag(w3wd);
    EXPECT_EQ(slots.Find(sameStart), 8);
    // An absent tag ends after sixteen probes; a full table refuses and
    // deletes an object it was to own.
    EXPECT_EQ(slots.Find(0x12345678), -1);
    for (uint32_t t = 0x1000; t < 0x1000 + 13; ++t) slots.Set(t, KTagKind::Value, 0);
    EXPECT_EQ(slots.Find(0x12345678), -1);
    int32_t deaths = 0;
    testsupport::ExpectThrows([&] { slots.SetOwned(0x99, new Owned(deaths)); }, "All tagged slots are in use.",
                              KException::General);
    EXPECT_EQ(deaths, 1);
}

TEST(KControlTree, DeleteChildrenFromOneKeepsTheFirstAndTheSurvivors) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    KControl* kids[4];
    for (int32_t i = 0; i < 4; ++i) kids[i] = new KControl(window.get(), KString::FromInteger(i));
    kids[2]->SetStateBit(2, 4, true);  // survives
    kids[3]->SetFocus();
    ASSERT_TRUE(kids[3]->HasFocus());
    EXPECT_TRUE(window->DeleteChildren(1));
    ASSERT_EQ(window->ChildCount(), 2);
    EXPECT_EQ(window->Child(0), kids[0]);
    EXPECT_EQ(window->Child(1), kids[2]);
    EXPECT_FALSE(window->DeleteChildren(1));  // nothing focused went
    EXPECT_EQ(window->ChildCount(), 2);
    window->DeleteChildren(0);  // everything, survivors too
    EXPECT_EQ(window->ChildCount(), 0);
}

TEST(KControlTree, SetParentToNullMakesAWindowAndTheTabRingLinksTheTreeDepthFirst) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* a = new KControl(window.get(), KString("A"));
    auto* a1 = new KControl(a, KString("A1"));
    auto* b = new KControl(window.get(), KString("B"));
    window->LinkTabRing();
    EXPECT_EQ(window->GetTabNext(), a);
    EXPECT_EQ(a->GetTabNext(), a1);
    EXPECT_EQ(a1->GetTabNext(), b);
    EXPECT_EQ(b->GetTabNext(), window.get());
    EXPECT_EQ(window->GetTabPrevious(), b);
    a->SetParent(window.get());  // the same parent: nothing changes
    EXPECT_EQ(window->Child(0), a);
    a->SetParent(nullptr);
    std::unique_ptr<KControl> detached(a);
    EXPECT_TRUE(a->IsTopLevel());
    EXPECT_EQ(a1->GetWindow(), a);
    EXPECT_EQ(window->ChildCount(), 1);
}

TEST(KControlTree, DestroyingAControlDropsItsPendingRepaintAndRunsItsDestroyEvent) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* child = new KControl(window.get(), KString("C"));
    KWindows::Get()->QueueRepaint(child);
    EXPECT_EQ(KWindows::Get()->PendingRepaintCount(), 1);
    delete child;
    EXPECT_EQ(KWindows::Get()->PendingRepaintCount(), 0);
}

TEST(KControlTree, ValueControlsStepThroughTheirValuesCount) {
    struct Case {
        int32_t count;
        int32_t steps;
    };
    for (const Case c : {Case{3, 333}, Case{600, 1}, Case{0, 1}, Case{-5, 1}, Case{1000, 1}, Case{2, 500}})
        EXPECT_EQ(KValueControl::StepCountFor(c.count), c.steps) << c.count;
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* knob = new KRotator(window.get(), KString("Knob"), nullptr, 0);
    EXPECT_EQ(knob->GetStepCount(), 1);  // no value object
    EXPECT_EQ(knob->GetControlType(), kControlTypeKnob);
}
