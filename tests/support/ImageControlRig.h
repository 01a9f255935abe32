#pragma once
// The image control tests' rig: a headless window to hold the controls, a
// library of the test artwork (tests/data/gui/image_controls, made by
// tools/gen_image_control_art.py), definition elements written as XML text,
// and a control painted alone by the software drawer into a picture.
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/drawing/images/KImageLibrary.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "support/HeadlessWindowRig.h"
#include "support/XmlTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace testsupport {

class ImageControlRig {
public:
    static constexpr const char* kArt[] = {"knob", "meter",   "switch", "handle", "track",
                                           "band", "picture", "panel",  "dot"};

    ImageControlRig() {
        window = rig.MakeWindow({0, 0}, {400, 300});
        const char* data = std::getenv("VEXHOLT_TEST_DATA");
        if (data == nullptr) return;
        const std::filesystem::path folder = std::filesystem::path(data) / "gui" / "image_controls";
        for (const char* name : kArt)
            for (const char* suffix : {"", "2"}) {
                const std::filesystem::path file = folder / (std::string(name) + suffix + ".png");
                if (!std::filesystem::exists(file)) return;
                KBitmap picture;
                LoadPngFile(picture, KString::FromUtf8(file.string()));
                auto entry = std::make_unique<KImageEntry>();
                entry->SetLoaded(std::move(picture));
                library.Add(KString::FromLatin1(std::string(name) + suffix), std::move(entry));
            }
        hasArt = true;
    }

    // Deletes the window's controls now (a rig whose members are bound to
    // them calls it in its destructor, before those members go).
    void DropControls() {
        while (window->ChildCount() > 0) delete window->Child(window->ChildCount() - 1);
    }

    // Puts a control of the window at a place (window coordinates) where
    // injected input finds it.
    void Place(KControl& control, KPoint at) {
        control.SetPosition(at);
        if (!window->IsVisible()) return;
        window->RecalculateLayout();
        window->UpdateTreeRectangles();
    }
    // Shows the window: controls are visible in their tree, input reaches them.
    void Show() {
        if (window->IsVisible()) return;
        window->ShowWindow();
        rig.Pump();
    }
    // Injected input in window coordinates, pumped through the window procedure.
    void Button(KPoint at, bool down, int32_t button = 0) {
        rig.backend.InjectMouseMove(rig.Native(window), {at.x, at.y});
        rig.backend.InjectButton(rig.Native(window), button, down, {at.x, at.y});
        rig.Pump();
    }
    void Move(KPoint at) {
        rig.backend.InjectMouseMove(rig.Native(window), {at.x, at.y});
        rig.Pump();
    }
    void Wheel(KPoint at, int32_t notches) {
        rig.backend.InjectWheel(rig.Native(window), notches, {at.x, at.y});
        rig.Pump();
    }

    // The message of the KException the call throws, or "(no error)".
    template <class Call>
    static std::string ErrorOf(Call&& call) {
        try {
            call();
        } catch (const KException& e) { return e.Message().ToUtf8(); }
        return "(no error)";
    }

    // A picture named as the library knows it, one of its variants.
    KBitmap* Art(const char* name) {
        KImageEntry* entry = library.Find(KString::FromLatin1(name));
        return entry ? entry->GetImage() : nullptr;
    }

    // The definition: a "plugin" root whose attributes are rootAttributes
    // and whose first child is the control element; quotes may be single.
    KXmlNode& Element(const std::string& control, const std::string& rootAttributes = "") {
        xmltest::LoadQuoted(document, "<plugin " + rootAttributes + ">" + control + "</plugin>");
        return *document.GetFirstChild();
    }

    // A plain picture of that size under a name (geometry tests need no art).
    void AddBlank(const char* name, int32_t width, int32_t height) {
        auto entry = std::make_unique<KImageEntry>();
        entry->SetLoaded(KBitmap(KSize{width, height}));
        library.Add(KString::FromLatin1(name), std::move(entry));
    }

    // A picture of that size filled with the ground colour.
    static KBitmap Ground(int32_t width, int32_t height, KColor ground = KColor(0xFF303438)) {
        KBitmap picture(KSize{width, height});
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) picture.PixelAt(x, y) = ground;
        return picture;
    }

    // Paints the control into the picture with its top left at `at`, as a
    // window paints it: through an offset drawer clipped to the control.
    static void PaintInto(KBitmap& picture, KControl& control, KPoint at) {
        if (KControl* window = control.GetWindow(); window && !window->IsVisible()) window->ShowWindow();
        const KSize size = control.GetEffectiveSize();
        KDrawerToKBitmap drawer(&picture);
        drawer.SetClipRect(KRect{0, 0, picture.Width() - 1, picture.Height() - 1});
        KOffsetDrawer offset(drawer, at, KRect{at.x, at.y, at.x + size.width - 1, at.y + size.height - 1});
        control.Paint(offset);
    }

    // The control's own picture over an opaque ground, drawn at its size.
    static KBitmap Paint(KControl& control, KColor ground = KColor(0xFF303438)) {
        if (KControl* window = control.GetWindow(); window && !window->IsVisible()) window->ShowWindow();
        const KSize size = control.GetEffectiveSize();
        KBitmap picture(KSize{size.width, size.height});
        for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width; ++x) picture.PixelAt(x, y) = ground;
        KDrawerToKBitmap drawer(&picture);
        drawer.SetClipRect(KRect{0, 0, size.width - 1, size.height - 1});
        control.Paint(drawer);
        return picture;
    }

    HeadlessWindowRig rig{HeadlessWindowRig::GuiStyle::Neutral};
    KControl* window = nullptr;
    KImageLibrary library;
    KXmlNode document;
    bool hasArt = false;
};

}  // namespace testsupport

#define REQUIRE_IMAGE_ART(rig) \
    if (!(rig).hasArt) GTEST_SKIP() << "VEXHOLT_TEST_DATA with the image control art is not set (ctest sets it)"
