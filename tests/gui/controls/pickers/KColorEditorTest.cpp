// The colour editor and its parts: the hex field, the swatch colours, the
// sliders that keep hue and saturation through black and greys, the random
// colours, the previous box, presets and stored state; the HSV field under
// the mouse; the colour buttons' "color" texts and outside holders.
#include "core/math/KSharedRandom.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/controls/pickers/KColorButton.h"
#include "gui/controls/pickers/KColorEditor.h"
#include "gui/controls/pickers/KColorField.h"
#include "gui/controls/standard/KColorBox.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace colour_editor_test {

KBoundValue<uint32_t> Colour(uint32_t argb) { return KBoundValue<uint32_t>(argb); }

void SetText(KXmlNode& node, const char* key, const char* text) {
    KVariant v;
    v.SetText(KString::FromLatin1(text));
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

// The swatches in the order they were made, the nested blocks included.
void SwatchColours(const KControl& control, std::vector<uint32_t>& colours) {
    for (int32_t i = 0; i < control.ChildCount(); ++i) {
        if (const auto* swatch = dynamic_cast<const KColorButton*>(control.Child(i)))
            colours.push_back(swatch->GetColour());
        SwatchColours(*control.Child(i), colours);
    }
}

struct ChangeCounter : KEventReceiver {
    int n = 0;
    void On(const KControlEventArgs&) { ++n; }
};

KInputEvent FieldEvent(int32_t code, int32_t x, int32_t y) {
    KInputEvent e{};
    e.code = code;
    e.x = x;
    e.y = y;
    return e;
}

}  // namespace colour_editor_test

using namespace colour_editor_test;

TEST(KColorEditor, TheHexFieldTakesTheColourOnEnterOnly) {
    struct Case {
        const char* typed;
        uint32_t colour;
        const char* shown;
    };
    const Case cases[] = {{"FF0000", 0xFFFF0000u, "FF0000FF"},
                          {"FF000080", 0x80FF0000u, "FF000080"},
                          {"00ff00", 0xFF00FF00u, "00FF00FF"},
                          {"", 0xFF000000u, "000000FF"}};
    for (const Case& c : cases) {
        KColorEditor editor(nullptr, KString("ColorEditor"));
        editor.SetColor(Colour(0xFF123456u), true, true);
        ChangeCounter changes;
        editor.ChangeEvent.AddHandler(&changes, &ChangeCounter::On);
        editor.HexField().SetText(KString::FromLatin1(c.typed));
        EXPECT_EQ(editor.GetColor(), 0xFF123456u) << c.typed;
        KControlEventArgs enter{nullptr, &editor.HexField()};
        editor.HexField().CommitEvent.ExecuteImmediately(&enter);
        EXPECT_EQ(editor.GetColor(), c.colour) << c.typed;
        EXPECT_EQ(editor.GetEditedColour(), c.colour) << c.typed;
        EXPECT_EQ(editor.HexField().GetText().ToUtf8(), c.shown);
        EXPECT_EQ(editor.CurrentBox().GetColour(), c.colour);
        EXPECT_EQ(editor.PreviousBox().GetColour(), 0xFF123456u);
        EXPECT_EQ(changes.n, 1);
        editor.ChangeEvent.RemoveReceiver(&changes);
    }
    KColorEditor editor(nullptr, KString("ColorEditor"));
    editor.HexField().SetText(KString("FF0000"));
    KControlEventArgs enter{nullptr, &editor.HexField()};
    editor.HexField().CommitEvent.ExecuteImmediately(&enter);
    EXPECT_EQ(editor.Field().H(), 0);
    EXPECT_EQ(editor.Field().S(), 255);
    EXPECT_EQ(editor.Field().V(), 255);
}

TEST(KColorEditor, SwatchesAreNineGreysThenFourRowsOfHues) {
    KColorEditor editor(nullptr, KString("ColorEditor"));
    std::vector<uint32_t> swatches;
    SwatchColours(editor, swatches);
    ASSERT_EQ(swatches.size(), 9u + 80u);
    const uint32_t greys[] = {0, 31, 63, 95, 127, 159, 191, 223, 255};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(swatches[i], 0xFF000000u | greys[i] * 0x010101u) << i;
    const uint8_t hues[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
    const uint8_t levels[] = {255, 191, 127, 63};
    size_t at = 9;
    for (uint8_t v : levels)
        for (uint8_t s : {uint8_t{255}, uint8_t{127}})
            for (uint8_t h : hues) {
                KColor expected(0xFF000000u);
                HSVToColor(expected, h, s, v);
                EXPECT_EQ(swatches[at++], expected.argb) << int(h) << " " << int(s) << " " << int(v);
            }
}

TEST(KColorEditor, BlackKeepsHueAndSaturationAGreyKeepsHue) {
    struct Case {
        uint32_t colour;
        int32_t hue, saturation, value;
    };
    // After a start on a saturated blue.
    uint8_t h0 = 0, s0 = 0, v0 = 0;
    ColorToHSV(KColor(0xFF2040C0u), h0, s0, v0);
    const Case cases[] = {{0xFF000000u, h0, s0, 0}, {0xFF808080u, h0, 0, 128}, {0xFFFF0000u, 0, 255, 255}};
    for (const Case& c : cases) {
        KColorEditor editor(nullptr, KString("ColorEditor"));
        editor.SetColor(Colour(0xFF2040C0u), true, false);
        editor.SetColor(Colour(c.colour), true, false);
        EXPECT_EQ(editor.Channel(KColorEditor::kHue).Get(), c.hue) << std::hex << c.colour;
        EXPECT_EQ(editor.Channel(KColorEditor::kSaturation).Get(), c.saturation) << std::hex << c.colour;
        EXPECT_EQ(editor.Channel(KColorEditor::kValue).Get(), c.value) << std::hex << c.colour;
        EXPECT_EQ(editor.Field().H(), c.hue);
        EXPECT_EQ(editor.Field().S(), c.saturation);
        EXPECT_EQ(editor.Field().V(), c.value);
    }
}

TEST(KColorEditor, RandomKeepsAlphaAndDrawsAsRandomWithAlphaDoes) {
    const uint64_t state = 0x123456789ABCull;
    KColorEditor plain(nullptr, KString("ColorEditor"));
    plain.SetColor(Colour(0x40102030u), true, false);
    KColorEditor withAlpha(nullptr, KString("ColorEditor"));
    SharedRandom::SetState(state);
    plain.OnRandom();
    const uint32_t first = plain.GetColor();
    plain.OnRandom();
    const uint32_t second = plain.GetColor();
    SharedRandom::SetState(state);
    withAlpha.OnRandomWithAlpha();
    EXPECT_EQ(first, (withAlpha.GetColor() & 0x00FFFFFFu) | 0x40000000u);
    const uint32_t alphaFirst = withAlpha.GetColor();
    withAlpha.OnRandomWithAlpha();
    EXPECT_EQ(second, (withAlpha.GetColor() & 0x00FFFFFFu) | 0x40000000u);
    EXPECT_EQ(plain.Channel(KColorEditor::kAlpha).Get(), 0x40);
    // The first of the four draws is the alpha: bits 16 to 23 of the new state.
    EXPECT_EQ(alphaFirst >> 24, (SharedRandom::Step(state) >> 16) & 0xFFu);
}

TEST(KColorEditor, TheTwoRandomItemsAreAttachedToTheEditor) {
    struct Case {
        const char* name;
        const char* text;
        const char* help;
        void (KColorEditor::*direct)();
    };
    const Case cases[] = {
        {"Random", "Random",
         "<name><img icon=randomize> Random</name> button generates a random color, it does not change the alpha "
         "channel.",
         &KColorEditor::OnRandom},
        {"RandomizeWithAlpha", "Random with alpha",
         "<name><img icon=randomize> Random</name> button generates a random color, it modifies alpha channel as "
         "well as all color components.",
         &KColorEditor::OnRandomWithAlpha},
    };
    const uint64_t state = 0x0F0E0D0C0B0Aull;
    for (const Case& c : cases) {
        KColorEditor editor(nullptr, KString("ColorEditor"));
        editor.SetColor(Colour(0x40102030u), true, false);
        KMenuItem* item = nullptr;
        for (const auto& attached : editor.AttachedItems())
            if (attached->name.ToUtf8() == c.name) item = dynamic_cast<KMenuItem*>(attached.get());
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->label.GetText().ToUtf8(), c.text);
        EXPECT_EQ(item->help.ToUtf8(), c.help);
        ChangeCounter changes;
        editor.ChangeEvent.AddHandler(&changes, &ChangeCounter::On);
        SharedRandom::SetState(state);
        KControlEventArgs args{nullptr, &editor};
        item->OnAction.ExecuteImmediately(&args);
        EXPECT_EQ(changes.n, 1) << c.name;

        KColorEditor direct(nullptr, KString("ColorEditor"));
        direct.SetColor(Colour(0x40102030u), true, false);
        SharedRandom::SetState(state);
        (direct.*c.direct)();
        EXPECT_EQ(editor.GetColor(), direct.GetColor()) << c.name;
        EXPECT_NE(editor.GetColor(), 0x40102030u) << c.name;
    }
}

TEST(KColorEditor, ThePreviousBoxChangesOnlyWhenAskedAndTakesTheEditorBack) {
    KColorEditor editor(nullptr, KString("ColorEditor"));
    editor.SetColor(Colour(0xFF336699u), true, true);
    editor.Channel(KColorEditor::kRed).Set(0);
    editor.OnRGBAChanged(KControlEventArgs{nullptr, &editor});
    EXPECT_EQ(editor.GetColor(), 0xFF006699u);
    EXPECT_EQ(editor.PreviousBox().GetColour(), 0xFF336699u);
    editor.OnPreviousColorClicked(KMouseEventArgs{nullptr, &editor.PreviousBox(), nullptr, KPoint{}});
    EXPECT_EQ(editor.GetColor(), 0xFF336699u);
    EXPECT_EQ(editor.Channel(KColorEditor::kRed).Get(), 0x33);
}

TEST(KColorEditor, PresetsAndStateKeepTheColourAsHex) {
    KColorEditor editor(nullptr, KString("ColorEditor"));
    editor.SetColor(Colour(0x80C08040u), true, true);
    KXmlNode preset(KString("preset"));
    ASSERT_TRUE(editor.SavePreset(preset, 0, true, KString("p")));
    ASSERT_TRUE(preset.HasAttribute(KXmlName(KString("value"))));
    EXPECT_EQ(preset.GetAttribute().GetString().ToUtf8(), "C0804080");

    KColorEditor other(nullptr, KString("ColorEditor"));
    other.SetColor(Colour(0xFF000000u), true, true);
    ASSERT_TRUE(other.LoadPreset(preset));
    EXPECT_EQ(other.GetColor(), 0x80C08040u);
    EXPECT_EQ(other.PreviousBox().GetColour(), 0xFF000000u);

    KXmlNode state(KString("state"));
    editor.SaveWindowState(state);
    KColorEditor restored(nullptr, KString("ColorEditor"));
    restored.LoadWindowState(state);
    EXPECT_EQ(restored.GetColor(), 0xFFFFFFFFu);  // the flag is off by default
    restored.SetSaveSubcontrolState(true);
    restored.LoadWindowState(state);
    EXPECT_EQ(restored.GetColor(), 0x80C08040u);
    EXPECT_EQ(restored.PreviousBox().GetColour(), 0x80C08040u);
}

TEST(KColorEditor, AnOutsideHolderReceivesTheColour) {
    uint32_t held = 0xFF102030u;
    KColorEditor editor(nullptr, KString("ColorEditor"), KBoundValue<uint32_t>::To(&held));
    EXPECT_EQ(editor.GetColor(), 0xFF102030u);
    editor.HexField().SetText(KString("FFFF00"));
    KControlEventArgs enter{nullptr, &editor.HexField()};
    editor.HexField().CommitEvent.ExecuteImmediately(&enter);
    EXPECT_EQ(held, 0xFFFFFF00u);
}

TEST(KColorField, TheMousePicksOnPlaneAndStripAfterAPressOnly) {
    struct Step {
        int32_t code, x, y;
        int32_t h, s, v;
    };
    // Strip component hue: the plane is saturation (x) by value (up).
    const Step steps[] = {
        {kInputMouseMove, 10, 10, 0, 128, 128},     // not pressed: nothing
        {kInputLeftDown, 10, 0, 0, 10, 255},        // the top row is 255
        {kInputMouseMove, 20, 255, 0, 20, 0},       // the last row is 0
        {kInputMouseMove, -5, 400, 0, 0, 0},        // below and left of it
        {kInputMouseMove, 100, -30, 0, 100, 255},   // above it
        {kInputMouseMove, 263, 55, 0, 255, 200},    // the gap still sets the plane
        {kInputMouseMove, 264, 55, 200, 255, 200},  // the strip sets the hue
        {kInputLeftUp, 264, 55, 200, 255, 200},    {kInputMouseMove, 30, 30, 200, 255, 200},
    };
    KColorField field(nullptr, KString("field"));
    ChangeCounter changes;
    field.ChangeEvent.AddHandler(&changes, &ChangeCounter::On);
    int expectedChanges = 0;
    for (const Step& s : steps) {
        KInputEvent e = FieldEvent(s.code, s.x, s.y);
        const bool counts = s.code == kInputLeftDown || (s.code == kInputMouseMove && expectedChanges > 0 && s.x != 30);
        field.OnEvent(e);
        if (counts) ++expectedChanges;
        EXPECT_EQ(field.H(), s.h) << s.code << " " << s.x << "," << s.y;
        EXPECT_EQ(field.S(), s.s) << s.code << " " << s.x << "," << s.y;
        EXPECT_EQ(field.V(), s.v) << s.code << " " << s.x << "," << s.y;
        EXPECT_EQ(changes.n, expectedChanges);
    }
}

TEST(KColorField, TheHueStripStaysARainbowWhileThePlaneFollowsTheHue) {
    KColorField field(nullptr, KString("field"));
    const KBitmap strip = field.Strip();
    KInputEvent press = FieldEvent(kInputLeftDown, 280, 255 - 85);
    field.OnEvent(press);
    EXPECT_EQ(field.H(), 85);
    for (int32_t y = 0; y < 256; y += 51) EXPECT_EQ(field.Strip().PixelAt(3, y), strip.PixelAt(3, y)) << y;
    KColor corner(0xFF000000u);
    HSVToColor(corner, 85, 255, 255);
    EXPECT_EQ(field.Plane().PixelAt(255, 0), corner);
    EXPECT_EQ(field.Plane().PixelAt(0, 255), KColor(0xFF000000u));
}

TEST(KColorButton, ReadsColorTextsAndKeepsThemInState) {
    struct Case {
        const char* text;
        uint32_t colour;
    };
    const Case cases[] = {
        {"11223344", 0x44112233u}, {"112233", 0xFF112233u}, {"1122334", 0xFF122334u}, {"11G233", 0xFF000011u}};
    for (const Case& c : cases) {
        KColorButton button(nullptr, KString("b"));
        EXPECT_EQ(button.GetColour(), 0xFFFFFFFFu);
        KXmlNode node(KString("colorselectbutton"));
        SetText(node, "color", c.text);
        button.ReadProperties(node);
        EXPECT_EQ(button.GetColour(), c.colour) << c.text;
        KXmlNode state(KString("state"));
        button.SaveWindowState(state);
        KColorButton again(nullptr, KString("b"));
        again.LoadWindowState(state);
        EXPECT_EQ(again.GetColour(), c.colour) << c.text;
    }
}

TEST(KColorButton, ABoundButtonShowsAndWritesTheOwnersColour) {
    uint32_t held = 0x80112233u;
    KColorSelectButton button(nullptr, KString("b"), KBoundValue<uint32_t>::To(&held));
    EXPECT_EQ(button.GetColour(), 0x80112233u);
    button.SetColour(0xFF445566u);
    EXPECT_EQ(held, 0xFF445566u);
    KColorButton own(nullptr, KString("c"), KBoundValue<uint32_t>(0x10203040u));
    EXPECT_EQ(own.GetColour(), 0x10203040u);
}

TEST(KColorButton, TheSwatchShowsTheColourWithTheFramesAlpha) {
    KColorButton button(nullptr, KString("b"), KBoundValue<uint32_t>(0x40FF0000u));
    button.SetSize(40, 24);
    button.UpdateRectangles();
    KBitmap picture(KSize{40, 24});
    picture.Fill(KColor(0xFF000000u));
    {
        KDrawerToKBitmap drawer(&picture, button.GetWindowStyle(), &button, button.GetPaintState());
        drawer.SetClipRect(KRect{0, 0, 39, 23});
        button.PaintContent(drawer);
    }
    const KColor frame(button.GetStyleColor(1));
    KColor inside = picture.PixelAt(20, 12);
    // Red blended over black by the frame's alpha, not by the colour's 0x40.
    EXPECT_EQ(inside.Red(), ((frame.Alpha() + 1) * 255) >> 8);
    EXPECT_EQ(inside.Green(), 0);
    EXPECT_EQ(picture.PixelAt(20, 3), KColor(0xFF000000u));  // outside the frame
}
