// What the adapter tells the host about edits, the host's context menu for
// a parameter, and the channel context the host tells us.
#include "AdapterFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vst3;
using vst3test::AdapterFixture;
using vst3test::PluginShape;

namespace {

class RecordingMenu final : public render::HostObject<IContextMenu> {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (Offer<IContextMenu>(iid, this, obj)) return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    int32_t getItemCount() override { return static_cast<int32_t>(items.size()); }
    tresult getItem(int32_t, IContextMenuItem&, IContextMenuTarget**) override { return kResultFalse; }
    tresult addItem(const IContextMenuItem& item, IContextMenuTarget* target) override {
        items.push_back(item);
        target->addRef();
        targets.push_back(Vst3Ptr<IContextMenuTarget>::Adopt(target));
        return kResultOk;
    }
    tresult removeItem(const IContextMenuItem&, IContextMenuTarget*) override { return kResultFalse; }
    tresult popup(int32_t x, int32_t y) override {
        popups.push_back({x, y});
        return kResultOk;
    }
    std::vector<IContextMenuItem> items;
    std::vector<Vst3Ptr<IContextMenuTarget>> targets;
    std::vector<std::pair<int32_t, int32_t>> popups;
};

class MenuHost final : public render::HostObject<IComponentHandler3> {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (Offer<IComponentHandler3>(iid, this, obj)) return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    IContextMenu* createContextMenu(IPlugView*, const ParamID* id) override {
        if (id != nullptr) ids.push_back(*id);
        menu->addRef();
        return menu.Get();
    }
    Vst3Ptr<RecordingMenu> menu = Vst3Ptr<RecordingMenu>::Adopt(new RecordingMenu);
    std::vector<ParamID> ids;
};

// An adapter whose plug-in offers a menu of three items per parameter.
class MenuAdapter : public KAudioPluginVST3Adapter {
public:
    using KAudioPluginVST3Adapter::KAudioPluginVST3Adapter;
    std::vector<KParameterMenuItem> GetParameterMenuItems(int32_t) override {
        return {{KString("Default value"), KString(), -1, 11}, {}, {KString("Help"), KString(), -1, 12}};
    }
    void ExecuteParameterMenuItem(int32_t index, int32_t command) override { executed.push_back({index, command}); }
    std::vector<std::pair<int32_t, int32_t>> executed;
};

class FakeView final : public render::HostObject<IPlugView> {
public:
    tresult queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    tresult isPlatformTypeSupported(FIDString) override { return kResultFalse; }
    tresult attached(void*, FIDString) override { return kResultFalse; }
    tresult removed() override { return kResultOk; }
    tresult onWheel(float) override { return kResultFalse; }
    tresult onKeyDown(char16, int16_t, int16_t) override { return kResultFalse; }
    tresult onKeyUp(char16, int16_t, int16_t) override { return kResultFalse; }
    tresult getSize(ViewRect*) override { return kResultFalse; }
    tresult onSize(ViewRect*) override { return kResultFalse; }
    tresult onFocus(TBool) override { return kResultOk; }
    tresult setFrame(IPlugFrame*) override { return kResultOk; }
    tresult canResize() override { return kResultFalse; }
    tresult checkSizeConstraint(ViewRect*) override { return kResultFalse; }
};

}  // namespace

TEST(Vst3Edits, GesturesReachTheHandlerOnlyWhenThereIsOne) {
    AdapterFixture f;
    f.Start();
    f.Adapter().BeginEdit(1);
    f.Adapter().PerformEdit(1, 0.5);
    f.Adapter().EndEdit(1);
    f.Adapter().SendBypassAutomation();
    EXPECT_TRUE(f.Handler().calls.empty());
    f.Adapter().setComponentHandler(&f.Handler());
    f.Adapter().BeginEdit(1);
    f.Adapter().PerformEdit(1, 0.5);
    f.Adapter().EndEdit(1);
    ASSERT_EQ(f.Handler().calls.size(), 3u);
    EXPECT_EQ(f.Handler().calls[1].kind, 'p');
    EXPECT_EQ(f.Handler().calls[1].id, 1u);
    EXPECT_EQ(f.Handler().calls[1].value, 0.5);
}

TEST(Vst3Edits, BypassAutomationIgnoresTheHostsEcho) {
    AdapterFixture f;
    f.Start();
    f.Block(64, nullptr, nullptr);
    f.Adapter().setComponentHandler(&f.Handler());
    f.Plugin().SetBypass(true);
    f.Handler().echoTo = &f.Adapter();
    f.Handler().echoId = 0;
    f.Adapter().SendBypassAutomation();
    ASSERT_EQ(f.Handler().calls.size(), 1u);
    EXPECT_EQ(f.Handler().calls[0].id, 32767u);
    EXPECT_EQ(f.Handler().calls[0].value, 1.0);
    EXPECT_EQ(f.Plugin().AutomationSuppression().load(), 0);
    f.Block(64, nullptr, nullptr);
    f.Block(64, nullptr, nullptr);
    EXPECT_EQ(f.Plugin().ValueAt(0).GetNormalizedValue(), 0.0);
}

TEST(Vst3Edits, ContextMenuForAParameter) {
    struct Case {
        const char* host;
        int32_t index;
        int32_t code;
        uint8_t modifiers;
        bool view;
        bool opens;
    };
    const Case cases[] = {
        {"Reaper", 1, KAudioPluginVST3Adapter::kRightPress, 0, true, true},
        {"Reaper", 1, KAudioPluginVST3Adapter::kRightPress, 0x10, true, false},
        {"Reaper", 1, KAudioPluginVST3Adapter::kMiddlePress, 0x70, true, true},
        {"Reaper", 1, 0, 0, true, false},
        {"my bitWIG studio 5", 1, KAudioPluginVST3Adapter::kRightPress, 0, true, false},
        {"Reaper", 3, KAudioPluginVST3Adapter::kRightPress, 0, true, false},
        {"Reaper", 1, KAudioPluginVST3Adapter::kRightPress, 0, false, false},
    };
    for (const Case& c : cases) {
        auto* adapter = new MenuAdapter(std::make_unique<vst3test::Vst3TestPlugin>(PluginShape{3, 1, 1}), nullptr);
        auto handler = Vst3Ptr<vst3test::RecordingHandler>::Adopt(new vst3test::RecordingHandler);
        auto host = Vst3Ptr<MenuHost>::Adopt(new MenuHost);
        auto view = Vst3Ptr<FakeView>::Adopt(new FakeView);
        handler->handler3 = host.Get();
        adapter->setComponentHandler(handler.Get());
        adapter->SetHostName(KString::FromLatin1(c.host));
        if (c.view) adapter->SetEditorView(view.Get());
        EXPECT_EQ(adapter->OpenParameterContextMenu(c.index, c.code, c.modifiers, 30, 40), c.opens) << c.host;
        if (c.opens) {
            RecordingMenu& menu = *host->menu.Get();
            ASSERT_EQ(menu.items.size(), 3u);
            EXPECT_EQ(menu.items[0].tag, 11);
            EXPECT_EQ(menu.items[0].flags, 0);
            EXPECT_EQ(menu.items[0].name[0], u'D');
            EXPECT_EQ(menu.items[1].flags, kIsSeparator);
            EXPECT_EQ(menu.items[1].name[0], 0);
            EXPECT_EQ(menu.items[2].tag, 12);
            EXPECT_EQ(host->ids, (std::vector<ParamID>{1}));
            EXPECT_EQ(menu.popups, (std::vector<std::pair<int32_t, int32_t>>{{30, 40}}));
            EXPECT_EQ(menu.targets[0]->executeMenuItem(11), kResultOk);
            EXPECT_EQ(adapter->executed, (std::vector<std::pair<int32_t, int32_t>>{{1, 11}}));
            menu.targets.clear();
        } else {
            EXPECT_TRUE(host->ids.empty());
        }
        adapter->SetEditorView(nullptr);
        adapter->terminate();
        adapter->release();
    }
}

TEST(Vst3Edits, ChannelContext) {
    AdapterFixture f;
    f.Start();
    EXPECT_EQ(f.Adapter().setChannelContextInfos(nullptr), kResultFalse);
    auto list = Vst3Ptr<render::HostAttributeList>::Adopt(new render::HostAttributeList);
    list->setString(kChannelNameKey, u"Drums");
    EXPECT_EQ(f.Adapter().setChannelContextInfos(list.Get()), kResultOk);
    EXPECT_EQ(f.Adapter().GetTrackName(), KString("Drums"));
    EXPECT_EQ(f.Adapter().GetChannelContextChanges(), 1);
    list->setString(kChannelNameKey, u"DRUMS");
    f.Adapter().setChannelContextInfos(list.Get());
    EXPECT_EQ(f.Adapter().GetChannelContextChanges(), 1);
    list->setInt(kChannelColorKey, 0x1FF00FF00ll);
    f.Adapter().setChannelContextInfos(list.Get());
    EXPECT_EQ(f.Adapter().GetChannelContextChanges(), 2);
    EXPECT_EQ(f.Adapter().GetTrackColour(), 0xFF00FF00u);
}
