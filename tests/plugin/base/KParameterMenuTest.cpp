// The context menu of a host parameter as the plug-in offers it: its
// entries, the reset of a parameter and its ring of linked parameters, the
// help text, and what happens without a presenter or without a choice.
#include "plugin/base/KParameterMenu.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using testsupport::HostParameterPlugin;
using testsupport::TestHostAdapter;

namespace {

// Records what it is asked to show and answers with a scripted command.
struct RecordingPresenter : KParameterMenuPresenter {
    RecordingPresenter() { previous = SetParameterMenuPresenter(this); }
    ~RecordingPresenter() override { SetParameterMenuPresenter(previous); }
    void ShowMenu(void* parent, const std::vector<KParameterMenuItem>& items,
                  std::function<void(int32_t)> chosen) override {
        menuParents.push_back(parent);
        shown = items;
        chosen(answer);
    }
    void ShowHelp(void* parent, const KString& markup) override {
        helpParents.push_back(parent);
        help.push_back(markup.ToUtf8());
    }
    KParameterMenuPresenter* previous;
    int32_t answer = -1;
    std::vector<KParameterMenuItem> shown;
    std::vector<void*> menuParents;
    std::vector<void*> helpParents;
    std::vector<std::string> help;
};

struct ParameterMenuPlugin {
    ParameterMenuPlugin() {
        auto p = std::make_unique<HostParameterPlugin>();
        for (const char* name : {"Gain", "Pan", "Mix", "Tone"}) p->AddValue(name);
        p->ValueAt(0).SetHelp(KString("The <module>gain</module> after the chain."));
        p->ValueAt(1).Value().SetDefault(0.5);
        p->ValueAt(2).Value().SetDefault(0.25);
        p->ValueAt(3).Value().SetDefault(0.75);
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        for (int32_t i = 0; i < 4; ++i) Set(i, 0.9);
        host->edits.clear();
    }
    void Set(int32_t i, double v) {
        plugin->ValueAt(i).SetNormalizedValue(v);
        plugin->ValueAt(i).NotifyChanged(v);
    }
    double Value(int32_t i) { return plugin->ValueAt(i).GetNormalizedValue(); }
    int32_t Row(int32_t i) { return plugin->GetHostIndexOfParameter(&plugin->ValueAt(i)); }

    HostParameterPlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
};

}  // namespace

TEST(KParameterMenu, HelpIsOfferedOnlyForAParameterWithHelpText) {
    ParameterMenuPlugin r;
    const struct {
        int32_t row;
        size_t entries;
    } cases[] = {{r.Row(0), 2}, {r.Row(1), 1}, {-1, 1}, {9999, 1}};
    for (const auto& c : cases) {
        std::vector<KParameterMenuItem> items;
        r.plugin->GetParameterMenuItems(c.row, items);
        ASSERT_EQ(items.size(), c.entries) << c.row;
        EXPECT_EQ(items[0].caption, KString("Default value"));
        EXPECT_EQ(items[0].description, KString("Resets the parameter to its default value."));
        EXPECT_EQ(items[0].icon, 116);
        EXPECT_EQ(items[0].command, 1);
        if (c.entries == 2) {
            EXPECT_EQ(items[1].caption, KString("Help"));
            EXPECT_EQ(items[1].description, KString("Displays information about the parameter."));
            EXPECT_EQ(items[1].icon, 30);
            EXPECT_EQ(items[1].command, 4);
        }
    }
}

TEST(KParameterMenu, DefaultValueResetsTheParameterAndItsRingEachToItsOwnDefault) {
    ParameterMenuPlugin r;
    // Pan -> Mix -> Tone -> Pan; Gain stays out.
    r.plugin->ValueAt(1).SetNextLinked(&r.plugin->ValueAt(2));
    r.plugin->ValueAt(2).SetNextLinked(&r.plugin->ValueAt(3));
    r.plugin->ValueAt(3).SetNextLinked(&r.plugin->ValueAt(1));
    r.plugin->ExecuteParameterMenuItem(r.Row(1), 1);
    EXPECT_DOUBLE_EQ(r.Value(1), 0.5);
    EXPECT_DOUBLE_EQ(r.Value(2), 0.25);
    EXPECT_DOUBLE_EQ(r.Value(3), 0.75);
    EXPECT_DOUBLE_EQ(r.Value(0), 0.9);
    // The host hears each reset value.
    std::vector<int32_t> reported;
    for (const TestHostAdapter::Edit& e : r.host->edits)
        if (e.kind == TestHostAdapter::EditKind::Perform) reported.push_back(e.index);
    EXPECT_EQ(reported, (std::vector<int32_t>{r.Row(1), r.Row(2), r.Row(3)}));

    // Other commands and rows outside the table change nothing.
    r.Set(1, 0.9);
    for (int32_t command : {0, 2, 3, -1}) r.plugin->ExecuteParameterMenuItem(r.Row(1), command);
    r.plugin->ExecuteParameterMenuItem(-1, 1);
    r.plugin->ExecuteParameterMenuItem(9999, 1);
    EXPECT_DOUBLE_EQ(r.Value(1), 0.9);
}

TEST(KParameterMenu, TheMenuRunsTheChosenCommandAndNothingWithoutAChoiceOrPresenter) {
    ParameterMenuPlugin r;
    EXPECT_FALSE(r.plugin->ShowParameterMenu(r.Row(1), nullptr));
    RecordingPresenter presenter;
    int parent = 0;
    EXPECT_TRUE(r.plugin->ShowParameterMenu(r.Row(1), &parent));
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.menuParents, std::vector<void*>{&parent});
    EXPECT_DOUBLE_EQ(r.Value(1), 0.9);
    presenter.answer = 1;
    EXPECT_TRUE(r.plugin->ShowParameterMenu(r.Row(1), &parent));
    EXPECT_DOUBLE_EQ(r.Value(1), 0.5);
    EXPECT_TRUE(presenter.help.empty());
}

TEST(KParameterMenu, HelpShowsTheHelpTextBehindTheTagSets) {
    ParameterMenuPlugin r;
    RecordingPresenter presenter;
    presenter.answer = 4;
    int parent = 0;
    r.plugin->ShowParameterMenu(r.Row(0), &parent);
    ASSERT_EQ(presenter.help.size(), 1u);
    EXPECT_EQ(std::strlen(kParameterHelpTagSets), 400u);
    EXPECT_EQ(presenter.help[0], std::string(kParameterHelpTagSets) + "The <module>gain</module> after the chain.");
    EXPECT_NE(presenter.help[0].find("<tagset name=\"module\"><b><cred></tagset>"), std::string::npos);
    EXPECT_EQ(presenter.helpParents, std::vector<void*>{&parent});
    // From the host's menu the box has no control to open over but the editor's.
    r.plugin->ExecuteParameterMenuItem(r.Row(0), 4);
    EXPECT_EQ(presenter.helpParents.back(), nullptr);
    EXPECT_DOUBLE_EQ(r.Value(0), 0.9);
}
