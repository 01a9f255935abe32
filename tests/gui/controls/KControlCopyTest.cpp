#include "core/errors/KException.h"
#include "core/events/KEventQueue.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/lists/KListControl.h"
#include "gui/controls/standard/KButton.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "support/CountedTagObject.h"
#include "support/ExpectThrows.h"
#include "support/HeadlessWindowRig.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

class CopyHandlers : public KEventReceiver {
public:
    void OnClick(const KMouseEventArgs&) { ++clicks; }
    int32_t clicks = 0;
};

// A derived class that does not say how it is copied.
class UncopyableControl : public KControl {
public:
    using KControl::KControl;
};

}  // namespace

TEST(KControlCopy, ACopyOwnsCopiesOfTheChildrenLayoutsSideRecordAndCopyableTaggedObjects) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* source = new KControl(window.get(), KString("Menu"));
    auto* button = new KButton(source, KString("Ok"), KTextLabel(KString("Ok")));
    auto* text = new KStaticText(source, KString("Text"), KTextLabel(KString("Hello")));
    new KControl(text, KString("Inner"));
    auto* side = new KSideLayout(source, 2);
    side->AddControl(button);
    auto* grid = new KGridLayout(source, 2);
    grid->AddControl(text);
    source->SetClientControl(text);
    source->SetHelp(KString("help"));
    int32_t deaths = 0;
    source->TagSlots().SetOwned(1, new CountedTagObject(deaths, true));
    source->TagSlots().SetOwned(2, new CountedTagObject(deaths, false));
    source->TagSlots().Set(3, KTagKind::Value, 42);
    source->SideRecord().lists[3] = {1, 2, 3};
    source->SideRecord().taggedObject = std::make_unique<CountedTagObject>(deaths, true);
    source->SideRecord().taggedKind = KTagKind::Owned;
    CopyHandlers handlers;
    source->ClickEvent.AddHandler(&handlers, &CopyHandlers::OnClick);

    KControl* copy = source->Clone(window.get());

    ASSERT_EQ(copy->GetParent(), window.get());
    EXPECT_EQ(window->ChildCount(), 2);
    ASSERT_EQ(copy->ChildCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->Child(i), source->Child(i));
        EXPECT_EQ(copy->Child(i)->GetParent(), copy);
        const KControl& copied = *copy->Child(i);
        const KControl& original = *source->Child(i);
        EXPECT_EQ(typeid(copied), typeid(original));
        EXPECT_TRUE(copy->Child(i)->GetName() == source->Child(i)->GetName());
    }
    EXPECT_EQ(copy->Child(1)->ChildCount(), 1);
    EXPECT_TRUE(static_cast<KStaticText*>(copy->Child(1))->GetCaptionLabel().GetText() == KString("Hello"));
    // The layouts keep their kinds and hold the copied children.
    ASSERT_EQ(copy->Layouts().size(), 2u);
    EXPECT_NE(dynamic_cast<KSideLayout*>(copy->Layouts()[0]), nullptr);
    EXPECT_NE(dynamic_cast<KGridLayout*>(copy->Layouts()[1]), nullptr);
    EXPECT_EQ(copy->Layouts()[0]->Items(), std::vector<KControl*>{copy->Child(0)});
    EXPECT_EQ(copy->Child(0)->GetOwningLayout(), copy->Layouts()[0]);
    EXPECT_EQ(source->Child(0)->GetOwningLayout(), side);
    EXPECT_EQ(copy->GetClientControl(), copy->Child(1));
    EXPECT_TRUE(copy->GetHelp() == KString("help"));
    // Its own side record and tagged objects; what cannot be copied stays behind.
    ASSERT_NE(copy->FindSideRecord(), nullptr);
    EXPECT_NE(copy->FindSideRecord(), source->FindSideRecord());
    EXPECT_EQ(copy->FindSideRecord()->lists[3], (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_NE(copy->FindSideRecord()->taggedObject.get(), source->FindSideRecord()->taggedObject.get());
    EXPECT_NE(copy->TagSlots().FindObject(1), nullptr);
    EXPECT_NE(copy->TagSlots().FindObject(1), source->TagSlots().FindObject(1));
    EXPECT_EQ(copy->TagSlots().Find(2), -1);
    EXPECT_EQ(copy->TagSlots()[copy->TagSlots().Find(3)].value, 42u);
    // No handlers come along.
    EXPECT_EQ(copy->ClickEvent.HandlerCount(), 0);
    EXPECT_EQ(source->ClickEvent.HandlerCount(), 1);

    // Each goes with what it owns, in either order, without touching the other.
    delete source;
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(copy->ChildCount(), 2);
    EXPECT_EQ(copy->Layouts()[1]->Items(), std::vector<KControl*>{copy->Child(1)});
    delete copy;
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(window->ChildCount(), 0);
}

TEST(KControlCopy, ACopyOfASharedCollapsedStateJoinsItsRingAndAnOwnOneTakesTheValue) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* owner = new KControl(window.get(), KString("Owner"));
    auto* member = new KControl(window.get(), KString("Member"));
    owner->ShareCollapsedStateWith(member);
    owner->SetCollapsed(true);
    KControl* ownCopy = owner->Clone(window.get());
    KControl* sharedCopy = member->Clone(window.get());
    EXPECT_TRUE(ownCopy->IsCollapsed());
    EXPECT_TRUE(sharedCopy->IsCollapsed());
    owner->SetCollapsed(false);
    EXPECT_TRUE(ownCopy->IsCollapsed());  // its own state
    EXPECT_FALSE(sharedCopy->IsCollapsed());
    delete owner;
    delete member;
    EXPECT_FALSE(sharedCopy->IsCollapsed());
}

TEST(KControlCopy, AClassWithoutACopyOfItsOwnRefusesAndACopyUnderTheRootIsAWindow) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* plain = new KControl(window.get(), KString("Plain"));
    new UncopyableControl(plain, KString("Odd"));
    testsupport::ExpectThrows([&] { plain->Clone(window.get()); }, "This kind of control cannot be copied.",
                              KException::NotImplemented);
    EXPECT_EQ(window->ChildCount(), 1);  // a failed copy leaves nothing behind
    delete plain->Child(0);
    std::unique_ptr<KControl> alone(plain->Clone(rig.module->GetRoot()));
    EXPECT_TRUE(alone->IsTopLevel());
    EXPECT_EQ(alone->GetParent(), nullptr);
}

TEST(KControlCopy, AListCopySharesTheRowsUsesItsOwnScrollBarAndHasNoHandlers) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    auto* list = new KListControl(window.get(), KString("List"));
    list->AddItem(new KListItem(KTextLabel(KString("One"))));
    list->AddItem(new KListItem(KTextLabel(KString("Two"))));
    list->SetCurrentRow(1, false);
    list->SetColumnCount(2);
    list->SetMinVisibleRows(5);
    list->SetShowsItemChecks(true);
    list->GetScrollBar()->SetRange(0, 40, 7, 10, false);
    int32_t changes = 0;
    struct Counter : KEventReceiver {
        explicit Counter(int32_t& n) : count(n) {}
        void On(const KControlEventArgs&) { ++count; }
        int32_t& count;
    } counter(changes);
    list->CurrentItemEvent.AddHandler(&counter, &Counter::On);

    auto* copy = dynamic_cast<KListControl*>(list->Clone(window.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(typeid(*copy), typeid(KListControl));
    EXPECT_EQ(&copy->GetModel(), &list->GetModel());
    EXPECT_EQ(copy->GetCount(), 2);
    EXPECT_EQ(copy->GetCurrentRow(), 1);
    EXPECT_EQ(copy->GetColumnCount(), 2);
    EXPECT_EQ(copy->GetMinVisibleRows(), 5);
    EXPECT_TRUE(copy->ShowsItemChecks());
    KScrollBar* bar = copy->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar, list->GetScrollBar());
    EXPECT_EQ(bar->GetParent(), copy);
    EXPECT_EQ(bar->GetScrollPosition(), 7);
    EXPECT_EQ(bar->GetMaximum(), 40);
    copy->SetCurrentRow(0, true);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list->GetCurrentRow(), 1);
    // The rows outlive the source while a copy shows them.
    delete list;
    EXPECT_EQ(copy->GetCount(), 2);
    EXPECT_EQ(copy->GetModel().GetItem(1)->GetLabel().GetText().ToUtf8(), "Two");
    delete copy;
}

// Every element of the type registry, built under a window, copied under the
// same window and as a window of its own (or refused, leaving nothing behind,
// by a class that has no copy of its own), then torn down: a hundred rounds
// under the address sanitizer find what is freed twice or left behind.
TEST(KControlCopy, EveryRegisteredControlTypeIsBuiltCopiedAndDestroyedCleanly) {
    HeadlessWindowRig rig;
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    int32_t built = 0, copied = 0;
    for (int32_t round = 0; round < 100; ++round) {
        auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
        auto* holder = new KControl(window.get(), KString("Holder"));
        for (int32_t b = 0; b < KGuiTypeRegistry::kElementBuckets; ++b) {
            for (const auto& factory : registry.ElementBucket(b)) {
                KXmlNode node;
                xmltest::LoadQuoted(node, "<" + factory->GetName().ToUtf8() + " name='x' help='h'/>");
                const int32_t before = holder->ChildCount();
                KControl* root = rig.module->GetRoot();
                const int32_t rootBefore = root->ChildCount();
                factory->Create(holder, node, false);
                // An editor element is a window of its own, a child of the
                // GUI root.
                const bool ownWindow = root->ChildCount() > rootBefore;
                if (holder->ChildCount() == before && !ownWindow) continue;  // a layout
                KControl* made =
                    ownWindow ? root->Child(root->ChildCount() - 1) : holder->Child(holder->ChildCount() - 1);
                new KControl(made, KString("Grandchild"));
                const int32_t withMade = holder->ChildCount();
                try {
                    KControl* copy = made->Clone(holder);
                    EXPECT_EQ(typeid(*copy), typeid(*made)) << factory->GetName().ToUtf8();
                    delete made->Clone(rig.module->GetRoot());
                    copied += round == 0;
                } catch (const KException& e) {
                    EXPECT_EQ(e.Code(), KException::NotImplemented)
                        << factory->GetName().ToUtf8() << ": " << e.Message().ToUtf8();
                    EXPECT_EQ(holder->ChildCount(), withMade) << factory->GetName().ToUtf8();
                }
                delete made;
                built += round == 0;
            }
        }
        // The copies go with the window, together with the layouts.
        holder->Clone(window.get());
    }
    EXPECT_GT(built, 5);
    EXPECT_GT(copied, 2);  // the plain control, containers, labels and buttons at least
}
