// The product's order strip against the order its list of models plays:
// for every order code and for host values anywhere in the range (the
// edges between two orders, single-precision values, both ends), and for a
// drag of every position to every other one.
#include "gui/controls/image/KImageOrderControl.h"
#include "gui/windows/KWindows.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "plugin/lists/KAudioPluginListBase.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kOrderMultiParameter = 7;  // multiparameter "Order", the editor's target 8

struct ProductOrderStrip : ::testing::Test {
    ProductOrderStrip() {
        testsupport::UseLargeScreen(rig);
        editor = testsupport::OpenProductEditor(rig, *product.plugin);
        for (int32_t i = 0; editor != nullptr && i < editor->ChildCount(); ++i)
            if (editor->Child(i)->GetName().ToUtf8() == "8")
                strip = dynamic_cast<KImageOrderControl*>(editor->Child(i));
    }
    ~ProductOrderStrip() override { product.plugin->DestroyPluginWindow(); }

    KAudioPluginListBase& List() { return static_cast<KAudioPluginListBase&>(product.plugin->GetEntry(1)->Module()); }
    // The host's value or the drag taken up by a block, as it plays.
    void Set(double v) {
        product.SetMulti(kOrderMultiParameter, v);
        Settle();
    }
    void Settle() { product.Render(std::vector<float>(64, 0.0f), 64); }
    std::vector<int32_t> Playing() {
        std::vector<int32_t> models;
        for (int32_t p = 0; p < List().Order().GetCount(); ++p) models.push_back(List().Order().At(p));
        return models;
    }
    std::vector<int32_t> Shown() {
        strip->UpdateFromParameter();
        std::vector<int32_t> models;
        for (int32_t p = 0; p < strip->GetItemCount(); ++p) models.push_back(strip->GetOrder().At(p));
        return models;
    }
    double Value() {
        return product.plugin->MultiParameters().GetMultiParameter(kOrderMultiParameter)->Value().GetNormalizedValue();
    }
    // A drag of the tile at one position onto another, as injected input.
    void Drag(int32_t from, int32_t to) {
        // The tiles where the next paint puts them.
        strip->UpdateFromParameter();
        strip->LayOutItems();
        const KPoint at = strip->GetPosition();
        const auto centre = [&](int32_t position) {
            const KRect& r = strip->GetItem(strip->GetOrder().At(position)).rect;
            return KPoint{at.x + (r.left + r.right) / 2, at.y + (r.top + r.bottom) / 2};
        };
        const KPoint a = centre(from), b = centre(to);
        const auto native = rig.Native(editor);
        rig.backend.InjectMouseMove(native, {a.x, a.y});
        rig.Pump();
        rig.backend.InjectButton(native, 0, true, {a.x, a.y});
        rig.Pump();
        for (int32_t i = 1; i <= 8; ++i) {
            rig.backend.InjectMouseMove(native, {a.x + (b.x - a.x) * i / 8, a.y});
            rig.Pump();
            // The tiles move at the paint after each step, as on a screen.
            strip->LayOutItems();
        }
        rig.backend.InjectButton(native, 0, false, {b.x, b.y});
        rig.Pump();
        KWindows::Get()->OnTimer();
        rig.Pump();
        // Apart from the next press by more than the double-click interval.
        rig.backend.Advance(1000);
    }

    FontTestHome fonts;
    HeadlessWindowRig rig;
    testsupport::ProductHost product;
    KCustomPluginEditor* editor = nullptr;
    KImageOrderControl* strip = nullptr;
};

}  // namespace

TEST_F(ProductOrderStrip, ShowsTheOrderThatPlaysAtEveryValue) {
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(Playing(), (std::vector<int32_t>{1, 2, 0, 3})) << "the start: order code 5";
    EXPECT_EQ(Shown(), Playing()) << "at the start";
    std::vector<double> values;
    for (int32_t c = 0; c < 24; ++c) {
        values.push_back(c / 23.0);
        // Just either side of the edge to the next order.
        values.push_back((c + 0.5) / 23.0 - 1e-9);
        values.push_back((c + 0.5) / 23.0 + 1e-9);
        values.push_back(static_cast<float>(c / 23.0));
    }
    for (int32_t i = 0; i <= 100; ++i) values.push_back(i / 100.0);
    for (double v : values) {
        if (v > 1.0) continue;
        Set(v);
        EXPECT_EQ(Shown(), Playing()) << "at " << v;
    }
    Set(0.0);
    const std::vector<int32_t> first = Playing();
    Set(1.0);
    EXPECT_EQ(Playing(), (std::vector<int32_t>{3, 2, 1, 0})) << "the top is the last order, not the first again";
    EXPECT_NE(Playing(), first);
}

TEST_F(ProductOrderStrip, EveryDragPlaysTheOrderItShows) {
    ASSERT_NE(strip, nullptr);
    for (int32_t from = 0; from < 4; ++from)
        for (int32_t to = 0; to < 4; ++to) {
            if (from == to) continue;
            std::vector<int32_t> expected = Shown();
            const int32_t moved = expected[static_cast<std::size_t>(from)];
            expected.erase(expected.begin() + from);
            expected.insert(expected.begin() + to, moved);
            Drag(from, to);
            Settle();
            EXPECT_EQ(Shown(), expected) << from << " to " << to;
            EXPECT_EQ(Playing(), expected) << from << " to " << to << " (value " << Value() << ")";
            // A host that keeps the value in single precision plays it too.
            Set(static_cast<float>(Value()));
            EXPECT_EQ(Playing(), expected) << from << " to " << to << " in single precision";
        }
}
