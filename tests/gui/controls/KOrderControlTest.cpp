// The order control: sharing out the client width, dragging items into a new
// order mirrored in the bound value, keys, and the items' enable parameters.
#include "core/events/KEventQueue.h"
#include "gui/controls/values/KOrderControl.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct OrderCounter : KEventReceiver {
    void On(const KControlEventArgs&) { ++count; }
    int32_t count = 0;
};

// Four items in a control 440 pixels wide, mirrored in a value.
struct FourItems {
    FourItems() {
        control = std::make_unique<KOrderControl>(nullptr, KString("Order"), &bound);
        for (const char* name : {"Stress", "VariMu", "76", "DB160"})
            control->AddItem(KTextLabel(KString::FromLatin1(name)), 0xFF3060C0u);
        control->SetItemCount(4);
        control->SetSize(440, 30);
        control->UpdateRectangles();
        control->LayOutItems();
        control->OnOrderChange.AddHandler(&orderChanges, &OrderCounter::On);
        control->ChangeEvent.AddHandler(&changes, &OrderCounter::On);
    }
    int32_t Send(int32_t code, int32_t x, uint8_t modifiers = 0, int32_t key = 0) {
        KInputEvent event{};
        event.code = code;
        event.x = x;
        event.y = 10;
        event.modifiers = modifiers;
        event.keyCode = key;
        return control->OnEvent(event);
    }
    std::vector<int32_t> Order() {
        std::vector<int32_t> order;
        for (int32_t p = 0; p < 4; ++p) order.push_back(control->GetOrder().At(p));
        return order;
    }
    KValueDouble bound{0.0, 0.0, 1.0};
    std::unique_ptr<KOrderControl> control;
    OrderCounter orderChanges;
    OrderCounter changes;
};

}  // namespace

TEST(KOrderControl, LaterPositionsAbsorbTheRemainderOfTheWidth) {
    FourItems f;
    ASSERT_EQ(f.control->GetClientRect(), (KRect{0, 0, 439, 29}));
    const int32_t widths[] = {108, 108, 109, 109};
    const int32_t lefts[] = {0, 110, 220, 331};
    for (int32_t i = 0; i < 4; ++i) {
        const KRect& r = f.control->GetItem(i).rect;
        EXPECT_EQ(r.left, lefts[i]) << i;
        EXPECT_EQ(r.Width(), widths[i]) << i;
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.bottom, 29);
    }
    EXPECT_EQ(f.control->GetItem(3).rect.right, 439);
}

TEST(KOrderControl, DraggingTheFirstItemToPositionTwoSetsTheBoundCode) {
    FourItems f;
    EXPECT_EQ(f.Send(kInputLeftDown, 50), 1);
    EXPECT_TRUE(f.control->IsDragging());
    f.Send(kInputMouseMove, 60, kModifierLeftButton);  // still over its own position
    EXPECT_EQ(f.orderChanges.count, 0);
    f.Send(kInputMouseMove, 150, kModifierLeftButton);
    EXPECT_EQ(f.orderChanges.count, 1);
    f.Send(kInputMouseMove, 250, kModifierLeftButton);
    EXPECT_EQ(f.orderChanges.count, 2);
    EXPECT_EQ(f.Order(), (std::vector<int32_t>{1, 2, 0, 3}));
    EXPECT_EQ(f.control->GetCurrentPosition(), 2);
    EXPECT_DOUBLE_EQ(f.bound.GetNormalized(), 5.0 / 479001599.0);
    // The dragged item follows the mouse (grabbed 50 pixels in), kept inside.
    EXPECT_EQ(f.control->GetDragCoordinate(), 200);
    EXPECT_EQ(f.control->DraggedRect(KRect{0, 0, 107, 29}), (KRect{200, 0, 308, 29}));
    f.Send(kInputMouseMove, 430, kModifierLeftButton);
    EXPECT_EQ(f.control->DraggedRect(KRect{0, 0, 107, 29}), (KRect{331, 0, 439, 29}));
    f.Send(kInputLeftUp, 430);
    EXPECT_FALSE(f.control->IsDragging());
    // A move without the button held changes nothing.
    f.Send(kInputMouseMove, 50);
    EXPECT_EQ(f.orderChanges.count, 3);
}

// A busy editor handles several moves, and the press after a host's change,
// before it paints again: each is hit-tested against the order it has then.
TEST(KOrderControl, MovesAndPressesBetweenPaintsHitTheOrderAsItStands) {
    FourItems f;
    f.Send(kInputLeftDown, 380);
    f.Send(kInputMouseMove, 270, kModifierLeftButton);
    f.Send(kInputMouseMove, 260, kModifierLeftButton);  // still over position 2
    EXPECT_EQ(f.Order(), (std::vector<int32_t>{0, 1, 3, 2}));
    f.Send(kInputMouseMove, 160, kModifierLeftButton);
    f.Send(kInputMouseMove, 40, kModifierLeftButton);
    EXPECT_EQ(f.Order(), (std::vector<int32_t>{3, 0, 1, 2}));
    EXPECT_EQ(f.control->GetCurrentPosition(), 0);
    f.Send(kInputLeftUp, 40);

    f.bound.SetNormalized(0.0);  // the host's identity order, not painted yet
    f.Send(kInputLeftDown, 50);
    f.Send(kInputMouseMove, 150, kModifierLeftButton);
    EXPECT_EQ(f.Order(), (std::vector<int32_t>{1, 0, 2, 3}));
}

TEST(KOrderControl, TheBoundValueDecidesTheShownOrder) {
    FourItems f;
    f.bound.SetNormalized(1.0);  // code 479001599, like 23 for four items
    f.control->UpdateFromParameter();
    EXPECT_EQ(f.Order(), (std::vector<int32_t>{3, 2, 1, 0}));
}

TEST(KOrderControl, ArrowsMoveOnlyTheFocusAndStopAtTheEnds) {
    FourItems f;
    EXPECT_EQ(f.Send(kInputKeyDown, 0, 0, 37), 1);
    EXPECT_EQ(f.control->GetCurrentPosition(), 0);
    for (int32_t i = 0; i < 5; ++i) f.Send(kInputKeyDown, 0, 0, 39);
    EXPECT_EQ(f.control->GetCurrentPosition(), 3);
    EXPECT_EQ(f.Send(kInputKeyUp, 0, 0, 39), 1);
    EXPECT_EQ(f.Order(), (std::vector<int32_t>{0, 1, 2, 3}));
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(f.changes.count, 3);
}

TEST(KOrderControl, DoubleClicksToggleTheEnableParameterOfTheItem) {
    FourItems f;
    KParameterDoubleOf<KValueDouble> on(1.0, 0.0, 1.0);
    f.control->AddEnableParameter(&on);
    f.control->AddEnableParameter(nullptr);
    // Item 0: switched off and back; item 1 (null entry): OnChange only.
    EXPECT_EQ(f.Send(kInputLeftDoubleClick, 50), 1);
    EXPECT_LT(on.GetNormalizedValue(), 0.5);
    EXPECT_FALSE(f.control->IsItemEnabled(0));
    EXPECT_FALSE(f.control->IsDragging());
    f.Send(kInputLeftDoubleClick, 150);
    EXPECT_TRUE(f.control->IsItemEnabled(1));
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(f.changes.count, 2);
    // Item 3 lies beyond the array: handled as a button down (a drag starts).
    f.Send(kInputLeftDoubleClick, 400);
    EXPECT_TRUE(f.control->IsDragging());
    EXPECT_EQ(f.control->GetCurrentPosition(), 3);
}
