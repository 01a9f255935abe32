// Feeds arbitrary bytes as a style document element: it is read as a state
// image set in every read mode against a small fixed resource library
// (pictures, a film strip and its difference-coded alpha), painted in every
// paint state with a colorize colour, turned for vertical use, and applied
// as a settings node (colour texts, scheme index, size). Then the same tree
// is a whole style definition document of a textured style (its attributes
// on the root, its children the elements, over the fixture's pictures): it
// is read, and every control type is measured and painted from it. Bad
// input must end in a KException or a neutral look, never a crash or an
// out-of-range read.
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/lists/KScrollBar.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/style/KStyle.h"
#include "gui/style/StyleRecordingDrawer.h"
#include "gui/style/StyleTestSupport.h"
#include "gui/style/TexturedStyleFixture.h"
#include "gui/style/images/KStateImageSet.h"
#include "gui/style/textured/KTexturedStyle.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "support/FontTestHome.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace {

KStyle& FuzzStyle() {
    static KStyle* style = [] {
        auto* s = new KStyle(1.5);
        const std::vector<uint8_t> alpha(16 * 64, 7);
        std::vector<uint8_t> packed(compressBound(alpha.size()));
        uLongf packedSize = packed.size();
        compress(packed.data(), &packedSize, alpha.data(), alpha.size());
        packed.resize(packedSize);
        styletest::Load(*s, {{"a", styletest::SolidTga(12, 12, 0xC0406080u)},
                             {"strip", styletest::SolidTga(16, 64, 0xFF808080u)},
                             {"stripalpha", packed},
                             {"wide", styletest::SolidTga(64, 8, 0xFF102030u)},
                             {"one", styletest::SolidTga(1, 1, 0xFFFFFFFFu)},
                             {"notatga", std::vector<uint8_t>{1, 2, 3, 4, 5}}});
        return s;
    }();
    return *style;
}

// Reads the tree as a whole definition document and paints with it.
void ReadAsDefinition(KXmlNode& tree) {
    // Documents name DejaVu families; a test data home provides them, and
    // its folder goes when the fuzzer exits.
    static const FontTestHome fonts;
    static const std::vector<uint8_t> pictures = styletest::StyleFileBytes("<style/>", styletest::FixturePictures());
    KTexturedStyle style;
    try {
        KMemoryStream stream;
        stream.Attach(pictures.data(), static_cast<int64_t>(pictures.size()));
        style.LoadResources(stream);
        style.GetResourceLibrary().Merge(tree);
        style.LoadDefinition(nullptr);
    } catch (const KException&) { return; }
    KControl parent;
    for (int32_t type = 0; type <= kControlTypeCount; ++type) {
        try {
            KControl control(&parent, KString("c"));
            control.SetControlType(type);
            control.SetCaptionType(type % 4);
            control.SetSize(37, 23);
            KRect frame, client;
            style.GetInnerRects(&control, frame, client);
            style.GetOuterSize(&control, KSize{10, 10}, type & 1);
            style.GetCollapsedSize(&control);
            style.GetOverhang(&control);
            style.PreparePaint(&control);
            StyleRecordingDrawer drawer;
            style.PaintControl(&control, drawer);
        } catch (const KException&) {}
    }
    try {
        KCheckBox box(&parent, KString("box"), KTextLabel(), KCheckBinding{});
        box.SetSize(50, 16);
        for (int32_t state = 0; state < 3; ++state) {
            box.SetChecked(state == 1);
            box.SetGrayed(state == 2);
            box.SetRadioGroup(state - 1);
            StyleRecordingDrawer drawer;
            style.PaintControl(&box, drawer);
        }
        KScrollBar bar(&parent, KString("bar"), KScrollBar::kVertical, 0, 1000, 300, 50);
        bar.SetSize(12, 90);
        StyleRecordingDrawer drawer;
        style.PaintControl(&bar, drawer);
    } catch (const KException&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    KXmlNode element;
    try {
        KMemoryStream stream;
        stream.Attach(data, static_cast<int64_t>(size));
        element.LoadXML(stream);
    } catch (const KException&) { return 0; }
    KStyle& style = FuzzStyle();
    KControl control;
    for (int32_t mode : {-1, 0, 1}) {
        try {
            KStateImageSet set;
            set.Read(element, style, mode);
            double value = 0.37, start = 0.1;
            for (uint8_t state = 0; state < 16; ++state) {
                control.SetColorize(0xFF000000u | state * 0x010203u);
                StyleRecordingDrawer drawer;
                set.Paint(&control, drawer, KRect{0, 0, 40 + state, 20 + state}, state, state & 1);
                set.images[static_cast<size_t>(state % kStateImageCount)].ApplyInversion(&control);
                set.images[kStateNormal].knob =
                    KKnobBinding{&value, &start, uint8_t(state & 2), uint8_t(state & 4), 0.3};
            }
            set.RotateForVertical();
        } catch (const KException&) {}
    }
    try {
        style.ApplySettings(element);
        style.HasSameSettings(element);
        style.LoadDefinition(nullptr);
        KXmlNode stored;
        style.StoreSettings(stored);
    } catch (const KException&) {}
    ReadAsDefinition(element);
    return 0;
}
