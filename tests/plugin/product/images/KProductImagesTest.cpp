// The product images are registered once per image registry: again after
// the registry lost them, never twice.
#include "plugin/product/images/KProductImages.h"

#include "plugin/product/definition/KProductDefinitions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KHashMap<KGlobalObject>& Registry() { return KGlobals::Get().ImageRegistry(); }

int32_t Registered() {
    int32_t n = 0;
    for (const KProductImageInfo& info : kProductImages) n += Registry().Get(KString::FromLatin1(info.name)) ? 1 : 0;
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

}  // namespace

TEST_F(ProductImages, RegisteredOnceWithTheTableFacts) {
    EXPECT_FALSE(ProductImagesRegistered());
    RegisterProductImages();
    RegisterProductImages();
    EXPECT_TRUE(ProductImagesRegistered());
    EXPECT_EQ(Registered(), kProductImageCount);
    auto* knob = dynamic_cast<KEmbeddedImage*>(Registry().Get(KString("knob")));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->Info().height % 114, 0);  // whole frames of the control
    EXPECT_EQ(knob->Data(), nullptr);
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

TEST(ProductImageTable, EveryEditorImageExistsAndStripsHoldWholeFrames) {
    KXmlNode root;
    LoadEmbeddedDefinition(kProductPluginDefinition, root);
    int32_t checked = 0;
    for (KXmlNode* c = root.GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        if (!c->HasAttribute(KXmlName("image"))) continue;
        KString image;
        c->GetAttribute().GetText(image);
        const KProductImageInfo* info = nullptr;
        for (const KProductImageInfo& entry : kProductImages) {
            if (KString::FromLatin1(entry.name) == image) info = &entry;
        }
        ASSERT_NE(info, nullptr) << image.ToUtf8();
        // A knob's height is its frame; a slider's is its travel, not a frame of its handle.
        if (!c->HasAttribute(KXmlName("type")) && c->HasAttribute(KXmlName("height"))) {
            EXPECT_EQ(info->height % c->GetAttribute().GetInteger(), 0) << image.ToUtf8();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 8);
}
