// The vector editor: the "value" texts it reads, the stored state, the
// mouse that points it from the centre, and the owner's holder.
#include "gui/controls/pickers/KVectorEditor.h"

#include "gui/controls/KInputEvent.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vector_editor_test {

KXmlNode& WithValue(KXmlNode& node, const char* value) {
    if (value != nullptr) {
        KVariant v;
        v.SetText(KString::FromUtf8(value));
        node.SetAttribute(KXmlName(KString("value")), v);
    }
    return node;
}

KInputEvent Mouse(int32_t code, int32_t x, int32_t y) {
    KInputEvent e;
    e.code = code;
    e.x = x;
    e.y = y;
    return e;
}

}  // namespace vector_editor_test

using namespace vector_editor_test;

TEST(KVectorEditor, ReadsTheValueTextNormalised) {
    struct Case {
        const char* value;
        double startX, startY;
        double x, y;
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {"1,1", 0, 0, h, h},   {"1;1", 0, 0, h, h}, {"3", 0, 0, 1, 0},   {"0,-2", 0, 0, 0, -1},
        {nullptr, 0, 1, 0, 1}, {"", 0, 1, 0, 0},    {"0,0", 1, 0, 0, 0}, {"2,0", 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        KVector2 held{c.startX, c.startY};
        KVectorEditor editor(nullptr, KString("v"), KBoundValue<KVector2>::To(&held));
        KXmlNode node(KString("vector2deditor"));
        editor.ReadProperties(WithValue(node, c.value));
        EXPECT_NEAR(held.x, c.x, 1e-12) << (c.value ? c.value : "(none)");
        EXPECT_NEAR(held.y, c.y, 1e-12) << (c.value ? c.value : "(none)");
    }
}

TEST(KVectorEditor, TheStateKeepsTheVectorAndAMissingPartKeepsItsValue) {
    KVectorEditor editor(nullptr, KString("v"));
    editor.SetVector(0, 5);
    KXmlNode state(KString("state"));
    editor.SaveWindowState(state);
    KVectorEditor again(nullptr, KString("v"));
    again.LoadWindowState(state);
    EXPECT_DOUBLE_EQ(again.GetVector().y, 1);
    state.RemoveAttribute(KXmlName(KString("y")));
    KVariant x;
    x.SetDouble(-1);
    state.SetAttribute(KXmlName(KString("x")), x);
    again.LoadWindowState(state);
    EXPECT_NEAR(again.GetVector().x, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(again.GetVector().y, std::sqrt(0.5), 1e-12);
}

TEST(KVectorEditor, TheMousePointsItFromTheCentreOnlyAfterAPressOnIt) {
    KVectorEditor editor(nullptr, KString("v"));
    editor.SetSize(65, 65);
    editor.UpdateRectangles();
    const KRect r = editor.GetClientRect();
    const int32_t cx = (r.left + r.right) / 2;
    const int32_t cy = (r.top + r.bottom) / 2;
    int changes = 0;
    struct Counter : KEventReceiver {
        int* n;
        void On(const KControlEventArgs&) { ++*n; }
    } counter;
    counter.n = &changes;
    editor.ChangeEvent.AddHandler(&counter, &Counter::On);
    struct Step {
        int32_t code, dx, dy;
        double x, y;
        int changes;
    };
    const Step steps[] = {
        {kInputMouseMove, 10, 0, 0, 0, 0},  // no press yet: nothing
        {kInputLeftDown, 10, 0, 1, 0, 1},  {kInputMouseMove, 0, 7, 0, 1, 2},
        {kInputMouseMove, 0, 0, 0, 0, 3},  // the centre pixel: the zero vector
        {kInputLeftUp, 0, 0, 0, 0, 3},     {kInputMouseMove, -5, 0, 0, 0, 3},
    };
    for (const Step& s : steps) {
        KInputEvent e = Mouse(s.code, cx + s.dx, cy + s.dy);
        editor.OnEvent(e);
        EXPECT_DOUBLE_EQ(editor.GetVector().x, s.x) << s.code << " " << s.dx;
        EXPECT_DOUBLE_EQ(editor.GetVector().y, s.y) << s.code << " " << s.dy;
        EXPECT_EQ(changes, s.changes);
    }
}
