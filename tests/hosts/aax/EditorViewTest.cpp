// The AAX editor view on our stand-in library, as a host drives it: linked
// to its instance, given a view container with a native window, asked for
// its size, its container taken away and given again; and the touches and
// size requests the adapter sends through the container meanwhile.
#include "hosts/aax/KAAXGUI.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "support/EditorTestPlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::EditorTestPlugin;

namespace {

struct RecordingContainer final : AAX_IViewContainer {
    int32_t GetType() override { return type; }
    void* GetPtr() override { return reinterpret_cast<void*>(uintptr_t{0x2a00001}); }
    AAX_Result GetModifiers(uint32_t* modifiers) override {
        *modifiers = 0x4;
        return AAX_SUCCESS;
    }
    AAX_Result SetViewSize(const AAX_Point& size) override {
        sizes.push_back(size);
        return AAX_SUCCESS;
    }
    AAX_Result HandleParameterMouseDown(const char* id, uint32_t modifiers) override {
        mouse.push_back("down " + std::string(id) + " " + std::to_string(modifiers));
        return AAX_SUCCESS;
    }
    AAX_Result HandleParameterMouseUp(const char* id, uint32_t modifiers) override {
        mouse.push_back("up " + std::string(id) + " " + std::to_string(modifiers));
        return AAX_SUCCESS;
    }
    int32_t type = kTypeNativeWindow;
    std::vector<AAX_Point> sizes;
    std::vector<std::string> mouse;
};

struct AaxEditorView : ::testing::Test {
    AaxEditorView() {
        auto owned = std::make_unique<EditorTestPlugin>();
        plugin = owned.get();
        adapter = std::make_unique<KAudioPluginAAXAdapter>(std::move(owned));
        gui = std::make_unique<KAAXGUI>();
        gui->Initialize(adapter.get());
    }
    ~AaxEditorView() override {
        gui.reset();
        adapter.reset();
    }
    HeadlessWindowRig rig;
    EditorTestPlugin* plugin = nullptr;
    std::unique_ptr<KAudioPluginAAXAdapter> adapter;
    std::unique_ptr<KAAXGUI> gui;
    RecordingContainer container;
};

TEST_F(AaxEditorView, AContainerWithoutContentsMakesOneEditorAndEmbedsItAgainAfterADelete) {
    AAX_Point size;
    EXPECT_EQ(gui->GetViewSize(&size), AAX_ERROR_NULL_OBJECT) << "not attached yet";
    gui->SetViewContainer(&container);
    EXPECT_EQ(adapter->GetGUI(), gui.get());
    KPluginEditorControl* root = plugin->editorRoot;
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->HasNativeWindow());
    EXPECT_TRUE(plugin->IsEditorOpen());
    gui->CreateViewContents();
    EXPECT_EQ(plugin->editorRoot, root) << "one editor, not two";
    ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 400.0f);
    EXPECT_EQ(size.horz, 640.0f);

    gui->SetViewContainer(nullptr);
    EXPECT_FALSE(plugin->IsEditorOpen());
    EXPECT_FALSE(root->HasNativeWindow());
    gui->SetViewContainer(&container);
    EXPECT_EQ(plugin->editorRoot, root);
    EXPECT_TRUE(root->HasNativeWindow());

    gui.reset();
    EXPECT_EQ(adapter->GetGUI(), nullptr);
    EXPECT_EQ(plugin->GetEditorRoot(), nullptr) << "the editor goes with its view";
}

TEST_F(AaxEditorView, AContainerOfAnotherKindGetsNoWindow) {
    container.type = AAX_IViewContainer::kTypeNull;
    gui->SetViewContainer(&container);
    ASSERT_NE(plugin->editorRoot, nullptr);
    EXPECT_FALSE(plugin->editorRoot->HasNativeWindow());
    EXPECT_FALSE(plugin->IsEditorOpen());
}

TEST_F(AaxEditorView, ACollapsedEditorsSize) {
    gui->CreateViewContents();
    KControl& root = *plugin->editorRoot;
    root.SetMinimalSize(0, 0);
    // Collapsing lays the window out again in its style: the sizes the rule
    // reads are set after it.
    root.SetCollapsed(true);
    root.SetSize(800, 600);
    root.SetCollapsedSize(KSize{200, 40});
    AAX_Point size;
    ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 40.0f);
    EXPECT_EQ(size.horz, 800.0f);
}

TEST_F(AaxEditorView, TouchesAndSizesGoThroughTheContainerOnlyWhileAttached) {
    adapter->TouchAutomation(3, kInputLeftDown);
    EXPECT_EQ(adapter->OpenEditCount(), 0) << "no view: no edit either";
    EXPECT_EQ(adapter->ChangeEditorSize(700u | (500u << 16)), 0);
    gui->SetViewContainer(&container);
    container.sizes.clear();
    adapter->TouchAutomation(3, kInputRightDown);
    EXPECT_EQ(adapter->OpenEditCount(), 0);
    adapter->TouchAutomation(3, kInputMouseMove);
    adapter->TouchAutomation(3, kInputLeftDown);
    EXPECT_EQ(adapter->OpenEditCount(), 1);
    adapter->TouchAutomation(3, kInputLeftUp);
    adapter->TouchAutomation(9, kInputLeftDown);  // no such row
    EXPECT_EQ(container.mouse, (std::vector<std::string>{"down 3 20", "down 3 4", "up 3 4"}));
    adapter->ChangeEditorSize(700u | (500u << 16));
    ASSERT_EQ(container.sizes.size(), 1u);
    EXPECT_EQ(container.sizes[0].vert, 500.0f);
    EXPECT_EQ(container.sizes[0].horz, 700.0f);
}

}  // namespace
