// The product images: registered once per image library (again after the
// library lost them, never twice); every blob decodes through the real KIMG
// reader with the table's size and type; the editor definition finds every
// image it names, cut into the frames its controls expect; and the drawings
// keep the properties the controls rely on.
#include "plugin/product/images/KProductImages.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageLibrary.h"
#include "gui/drawing/images/KKImgReader.h"
#include "io/module/KGlobals.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/product/definition/KProductDefinitions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace {

KHashMap<KGlobalObject>& Registry() { return KGlobals::Get().ImageRegistry(); }

int32_t Registered() {
    int32_t n = 0;
    for (const KProductImageInfo& info : kProductImages)
        n += KImageLibrary::Global().Find(KString::FromLatin1(info.name)) ? 1 : 0;
    return n;
}

// The image library torn down: its records go.
void TearDownLibrary() {
    for (const KProductImageInfo& info : kProductImages) {
        while (Registry().Remove(KString::FromLatin1(info.name))) {}
    }
}

struct ProductImages : ::testing::Test {
    void SetUp() override {
        TearDownLibrary();
        ResetProductImageRegistration();
    }
    void TearDown() override { SetUp(); }
};

const KProductImageInfo& Info(const std::string& name) {
    for (const KProductImageInfo& info : kProductImages)
        if (name == info.name) return info;
    throw std::runtime_error("no image " + name);
}

const KProductImageBlob& Blob(const std::string& name) {
    for (const KProductImageBlob& blob : kProductImageBlobs)
        if (name == blob.name) return blob;
    throw std::runtime_error("no blob " + name);
}

// Decodes through the reader the editor uses, once per image.
const KBitmap& Decoded(const std::string& name) {
    static std::map<std::string, KBitmap> cache;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    const KProductImageBlob& blob = Blob(name);
    KMemoryStream memory;
    memory.Attach(blob.data, blob.size);
    KBitmap& bitmap = cache[name];
    LoadKImg(bitmap, memory);
    return bitmap;
}

int32_t HeaderInt(const KProductImageBlob& blob, int32_t offset) {
    int32_t v = 0;
    std::memcpy(&v, blob.data + offset, 4);
    return v;
}

int32_t FrameHeight(const std::string& name) { return Info(name).height / Info(name).frames; }

uint8_t AlphaIn(const std::string& name, int32_t frame, int32_t x, int32_t y) {
    return Decoded(name).PixelAt(x, frame * FrameHeight(name) + y).Alpha();
}

bool FramesDiffer(const std::string& name, int32_t a, int32_t b) {
    const KBitmap& bitmap = Decoded(name);
    const int32_t h = FrameHeight(name);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.PixelAt(x, a * h + y).argb != bitmap.PixelAt(x, b * h + y).argb) return true;
        }
    }
    return false;
}

std::string Text(const KXmlNode& node, const char* attribute) {
    KString out;
    node.GetAttributeText(out, KXmlName(KString::FromLatin1(attribute)), KString());
    return out.ToUtf8();
}

std::pair<int32_t, int32_t> Pair(const std::string& text) {
    const size_t comma = text.find(',');
    return {std::stoi(text.substr(0, comma)), std::stoi(text.substr(comma + 1))};
}

}  // namespace

TEST_F(ProductImages, RegisteredOnceAsLibraryEntriesWithTheTableSizes) {
    EXPECT_FALSE(ProductImagesRegistered());
    RegisterProductImages();
    RegisterProductImages();
    EXPECT_TRUE(ProductImagesRegistered());
    EXPECT_EQ(Registered(), kProductImageCount);
    for (const KProductImageInfo& info : kProductImages) {
        KImageEntry* entry = KImageLibrary::Global().Find(KString::FromLatin1(info.name));
        ASSERT_NE(entry, nullptr) << info.name;
        EXPECT_FALSE(entry->IsLoaded()) << info.name;  // only the header is read now
        EXPECT_EQ(entry->KnownSize(), (KSize{info.width, info.height})) << info.name;
    }
    KImageEntry* knob = KImageLibrary::Global().Find(KString("knob"));
    ASSERT_NE(knob->GetImage(), nullptr);
    EXPECT_EQ(knob->GetImage()->Size(), (KSize{128, 8094}));
    ASSERT_TRUE(Registry().Remove(KString("knob")));
    EXPECT_EQ(Registry().Get(KString("knob")), nullptr);  // one record per name
}

TEST_F(ProductImages, ARegistryThatLostThemGetsThemAgain) {
    RegisterProductImages();
    TearDownLibrary();  // without the reset: the flag alone must not keep them away
    RegisterProductImages();
    EXPECT_EQ(Registered(), kProductImageCount);
    ResetProductImageRegistration();
    EXPECT_FALSE(ProductImagesRegistered());
    RegisterProductImages();
    EXPECT_EQ(Registered(), kProductImageCount);
}

TEST(ProductImageBlobs, EachDecodesWithTheTableSizeAndType) {
    for (int32_t i = 0; i < kProductImageCount; ++i) {
        const KProductImageInfo& info = kProductImages[i];
        const KProductImageBlob& blob = kProductImageBlobs[i];
        ASSERT_STREQ(blob.name, info.name);  // registration pairs them by index
        ASSERT_GE(blob.size, kKImgHeaderSize);
        EXPECT_EQ(std::memcmp(blob.data, "KIMG", 4), 0);
        EXPECT_EQ(HeaderInt(blob, 16), static_cast<int32_t>(info.type)) << info.name;
        const KBitmap& bitmap = Decoded(info.name);
        EXPECT_EQ(bitmap.Size(), (KSize{info.width, info.height})) << info.name;
        EXPECT_EQ(info.height % info.frames, 0) << info.name;
        if (info.type == KEmbeddedImageType::JpegColourZlibAlpha) {
            // The colour part runs to exactly where the alpha part starts.
            EXPECT_EQ(kKImgHeaderSize + HeaderInt(blob, 20) + HeaderInt(blob, 24), blob.size) << info.name;
        }
    }
}

TEST(ProductImageTable, EveryEditorImageExistsCutIntoTheFramesItsControlExpects) {
    KXmlNode root;
    LoadEmbeddedDefinition(kProductPluginDefinition, root);
    int32_t checked = 0;
    for (KXmlNode* c = root.GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        const std::string image = Text(*c, "image");
        if (image.empty()) continue;
        const std::string type = Text(*c, "type");
        const std::string target = Text(*c, "target");
        const KProductImageInfo& info = Info(image);
        SCOPED_TRACE(image);
        if (type == "slider") {
            EXPECT_EQ(info.frames, 1);  // a handle; "height" is the travel
            EXPECT_GT(std::stoi(Text(*c, "height")), info.height);
        } else if (type == "order") {
            EXPECT_EQ(info.frames, std::stoi(Text(*c, "count")));  // one band per item
            EXPECT_EQ(FrameHeight(image), Pair(Text(*c, "size")).second);
        } else if (type == "xypad" || !Text(*c, "autofillery").empty()) {
            EXPECT_EQ(info.frames, 1);  // a handle, or a meter revealed by its filler
        } else if (!Text(*c, "count").empty()) {
            EXPECT_EQ(info.frames, std::stoi(Text(*c, "count")));  // a switch of several states, one frame each
        } else if (!Text(*c, "height").empty()) {
            EXPECT_EQ(FrameHeight(image), std::stoi(Text(*c, "height")));  // a knob: one frame per step
            EXPECT_GT(info.frames, 60);
        } else {
            EXPECT_TRUE(type == "switch" || !std::isdigit(static_cast<unsigned char>(target[0])));
            EXPECT_EQ(info.frames, 2);  // switches and buttons: off or normal, then on or pressed
        }
        ++checked;
    }
    EXPECT_EQ(checked, 33);  // every control but the preset display names an image
}

TEST(ProductImageLook, KnobStepsAreDistinctAndEveryFrameKeepsItsShape) {
    for (const char* name : {"knob", "knobsmall", "knobwet"}) {
        SCOPED_TRACE(name);
        const KProductImageInfo& info = Info(name);
        const int32_t h = FrameHeight(name);
        for (int32_t k = 0; k < info.frames; ++k) {
            // The alpha of later frames is stored as differences from the
            // first: each must come back with clear corners and a solid dial.
            EXPECT_EQ(AlphaIn(name, k, 0, 0), 0) << k;
            EXPECT_EQ(AlphaIn(name, k, info.width - 1, h - 1), 0) << k;
            EXPECT_EQ(AlphaIn(name, k, info.width / 2, h / 2), 255) << k;
            if (k > 0) { EXPECT_TRUE(FramesDiffer(name, k - 1, k)) << k; }
        }
    }
}

TEST(ProductImageLook, ButtonsAndSwitchesShowTwoDifferentStates) {
    for (const KProductImageInfo& info : kProductImages) {
        if (info.frames == 2) { EXPECT_TRUE(FramesDiffer(info.name, 0, 1)) << info.name; }
    }
    // The oversampling switch: each choice lit differently.
    for (int32_t a = 0; a < 4; ++a)
        for (int32_t b = a + 1; b < 4; ++b) EXPECT_TRUE(FramesDiffer("oversampling", a, b)) << a << " " << b;
}

TEST(ProductImageLook, ModelSwitchesLeaveTheirMeterVisibleUntilBypassed) {
    // The switch lies over its model's meter: clear there while the model
    // runs, a veil over it once it is bypassed.
    KXmlNode root;
    LoadEmbeddedDefinition(kProductPluginDefinition, root);
    std::map<std::string, std::pair<int32_t, int32_t>> positions;
    for (KXmlNode* c = root.GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        if (!Text(*c, "image").empty()) positions[Text(*c, "image")] = Pair(Text(*c, "pos"));
    }
    const std::pair<const char*, const char*> models[] = {{"BypassStress", "meterstress"},
                                                          {"BypassVarimu", "metervarimu"},
                                                          {"Bypass76", "meter76"},
                                                          {"BypassDB160", "meterdb160"}};
    for (const auto& [sw, meter] : models) {
        SCOPED_TRACE(sw);
        const int32_t x = positions[meter].first - positions[sw].first + Info(meter).width / 2;
        const int32_t y = positions[meter].second - positions[sw].second + Info(meter).height / 2;
        ASSERT_LT(x, Info(sw).width);
        ASSERT_LT(y, FrameHeight(sw));
        EXPECT_EQ(AlphaIn(sw, 0, x, y), 0);
        EXPECT_GT(AlphaIn(sw, 1, x, y), 100);
    }
}

TEST(ProductImageLook, TheBackgroundIsOpaque) {
    const KBitmap& plugin = Decoded("plugin");
    for (int32_t y = 0; y < plugin.Height(); y += 59) {
        for (int32_t x = 0; x < plugin.Width(); x += 61) ASSERT_EQ(plugin.PixelAt(x, y).Alpha(), 255);
    }
}
