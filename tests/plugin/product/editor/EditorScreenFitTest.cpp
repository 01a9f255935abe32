// The product's editor opened headless on a screen smaller than the size
// its state remembers (a project saved on a larger screen, or at 200 %): it
// opens at the largest size of its design's aspect that leaves room for the
// host's title bar, the whole design shown.
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One primary screen of 1280 x 1024 pixels.
void UseSmallScreen(HeadlessWindowRig& rig) {
    std::vector<platform::NativeMonitor> monitors(1);
    monitors[0].bounds = monitors[0].workArea = platform::NativeRect{0, 0, 1280, 1024};
    monitors[0].primary = true;
    rig.backend.SetMonitors(monitors);
}

}  // namespace

TEST(EditorScreenFit, AStoredSizeLargerThanTheScreenOpensAtTheLargestOfItsAspectThatFits) {
    FontTestHome fonts;
    HeadlessWindowRig rig;
    UseSmallScreen(rig);
    testsupport::ProductHost product;
    // The full design size, as a 200 % zoom on a large screen leaves it.
    product.plugin->SetEditorSize(1280, 1180);
    KCustomPluginEditor* editor = testsupport::OpenProductEditor(rig, *product.plugin);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetDesignSize(), (KSize{1280, 1180}));
    // 1024 less the host's bar of 50 limits the height; the width keeps the
    // aspect, and the height is the design's at that width in whole rows
    // (the rows the background fills).
    EXPECT_EQ(editor->GetWidth(), 1280 * 974 / 1180);
    EXPECT_EQ(editor->GetHeight(), editor->GetWidth() * 1180 / 1280);
    EXPECT_LE(editor->GetHeight(), 974);
    EXPECT_NEAR(editor->GetContentScale(), 974.0 / 1180.0, 1e-3);
    const KRect content = editor->GetContentRect();
    EXPECT_GE(content.left, 0);
    EXPECT_LE(content.right, editor->GetWidth() - 1);
    EXPECT_LE(content.bottom, editor->GetHeight() - 1) << "the design's bottom is cut off";
    product.plugin->DestroyPluginWindow();
}
