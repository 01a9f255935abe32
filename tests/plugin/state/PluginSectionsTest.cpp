// The plug-in's side of its feature sections: the order of the section passes
// around the host table's rebuild, each pass contained on its own, the host
// rows and the section update; and what a locked load keeps around the store
// (the deferred list rebuild, the editor hooks, the missing-resource report,
// a container's module store, the engine options).
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/events/KEventQueue.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "platform/gui/MessageSink.h"
#include "plugin/base/KPluginSections.h"
#include "plugin/state/KStoreFlags.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using testsupport::HostParameterPlugin;
using testsupport::TestHostAdapter;

namespace {

enum class Failure { None, Known, Foreign };

// Sections that log what the plug-in asks of them and fail where told.
class LoggingSections final : public KPluginSections {
public:
    LoggingSections() { row_.Define(nullptr, KString("Section row"), KString("SectionRow"), KString()); }
    void PrepareLoad() override { log.push_back("prepare"); }
    void StoreMultiParameterSettings(KXmlNode& node, const KStoreContext&) override {
        log.push_back("settings " + std::to_string(node.GetChildCount()));
        Fail(failSettings);
    }
    void StoreModulatorSettings(KXmlNode&, const KStoreContext&) override { log.push_back("modulator settings"); }
    void StoreMultiParameterLinks(KXmlNode&, const KStoreContext&) override {
        log.push_back("links");
        Fail(failLinks);
    }
    void StoreModulatorLinks(KXmlNode&, const KStoreContext&) override { log.push_back("modulator links"); }
    void AddHostParameters(KAudioPluginBase& plugin) override {
        log.push_back("rows");
        plugin.AddHostParameter(row_, KString());
    }
    void PublishMultiParameters() override { log.push_back("publish"); }
    bool UpdateLinkValues() override {
        log.push_back("update");
        return updateChanges;
    }

    std::vector<std::string> log;
    Failure failSettings = Failure::None;
    Failure failLinks = Failure::None;
    bool updateChanges = false;

private:
    static void Fail(Failure f) {
        if (f == Failure::Known) throw KException(KString("damaged"), KException::InvalidData);
        if (f == Failure::Foreign) throw std::runtime_error("foreign");
    }
    KParameterDoubleOf<KValueDouble> row_{0.0, 0.0, 1.0};
};

// A plug-in that records what its loads see and can nest a load in itself.
class LoadProbePlugin : public HostParameterPlugin {
public:
    LoadProbePlugin() { AddValue("A"); }
    void Store(KXmlNode& node, const KStoreContext& context) override {
        if (!context.IsStoring()) {
            deferredDuringLoad = DeferredListBit();
            if (!missing.empty()) NoteMissingResource(KString::FromLatin1(missing + std::to_string(depth)));
            depthSeen.push_back(GetMissingResourceDepth());
            if (nestOnce) {
                nestOnce = false;
                ++depth;
                StoreLock(node, context);
                --depth;
            }
        }
        HostParameterPlugin::Store(node, context);
    }
    void EditorStateHook() override { ++editorHooks; }
    int32_t LoadResources() override { return ++resourceLoads; }
    void SetupGUI() override {
        ++guiSetups;
        HostParameterPlugin::SetupGUI();
    }

    bool deferredDuringLoad = false;
    std::string missing;
    bool nestOnce = false;
    int32_t depth = 0;
    std::vector<int32_t> depthSeen;
    int32_t editorHooks = 0;
    int32_t resourceLoads = 0;
    int32_t guiSetups = 0;
};

template <class P>
struct Live {
    Live() {
        auto p = std::make_unique<P>();
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
    }
    P* plugin;
    std::unique_ptr<TestHostAdapter> host;
};

bool Has(KXmlNode& node, const char* key) { return node.HasAttribute(KXmlName{KString::FromLatin1(key)}); }

KStoreContext Writing() {
    KStoreContext c;
    c.flags = kStoreFlagWriting | kStoreFlagShortNames;
    return c;
}

struct SectionsHost : Live<HostParameterPlugin> {
    SectionsHost() {
        plugin->AddValue("A");
        plugin->SetSections(&sections);
    }
    ~SectionsHost() { plugin->SetSections(nullptr); }
    LoggingSections sections;
};

}  // namespace

TEST(PluginSections, PassesRunInOrderAndTheTableIsRebuiltBetweenThemOnLoad) {
    SectionsHost h;
    KXmlNode root(KString("state"));
    h.plugin->Store(root, Writing());
    EXPECT_EQ(h.sections.log,
              (std::vector<std::string>{"settings 0", "modulator settings", "links", "modulator links"}));

    h.sections.log.clear();
    h.sections.updateChanges = true;
    EXPECT_TRUE(h.plugin->StoreLock(root, KStoreContext{}));
    // Loading drops the old links first; the table is emptied, the sections
    // make their link value parameters, the table is built again (rows) and
    // only then are the links read.
    EXPECT_EQ(h.sections.log, (std::vector<std::string>{"prepare", "settings 0", "modulator settings", "update", "rows",
                                                        "links", "modulator links"}));
}

TEST(PluginSections, AFailingPassEndsOnlyItselfAndTheLoadReportsIt) {
    struct Case {
        Failure settings;
        Failure links;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {Failure::Known, Failure::None, {}},
        {Failure::Foreign, Failure::None, {"SYSTEM EXCEPTION! KAudioPlugin::StoreMultiParameters settings"}},
        {Failure::None, Failure::Foreign, {"SYSTEM EXCEPTION! KAudioPlugin::StoreMultiParameters parameters"}},
    };
    static std::vector<std::string> reports;
    const KSystemExceptionHook previous =
        SetSystemExceptionHook([](const KString& text) { reports.push_back(text.ToUtf8()); });
    for (const Case& c : cases) {
        reports.clear();
        SectionsHost h;
        KXmlNode root(KString("state"));
        h.plugin->SetSampleAccurateEvents(false);
        h.plugin->Store(root, Writing());
        h.plugin->SetSampleAccurateEvents(true);
        h.sections.failSettings = c.settings;
        h.sections.failLinks = c.links;
        h.sections.log.clear();
        EXPECT_FALSE(h.plugin->StoreLock(root, KStoreContext{}));
        EXPECT_EQ(reports, c.reports);
        // The passes after the failing one and the engine options still ran.
        EXPECT_EQ(h.sections.log.back(), "modulator links");
        EXPECT_FALSE(h.plugin->GetSampleAccurateEvents());
        // The next load that works reports success again.
        h.sections.failSettings = h.sections.failLinks = Failure::None;
        EXPECT_TRUE(h.plugin->StoreLock(root, KStoreContext{}));
    }
    SetSystemExceptionHook(previous);
}

TEST(PluginSections, HostRowsFollowTheHiddenGlobalRowsAndTheUpdateRebuildsThem) {
    SectionsHost h;
    h.plugin->ClearParameters();
    h.plugin->UpdateParameterList(false);
    const int32_t bypass = h.plugin->FindHostParameterByName(KString("Bypass"));
    const int32_t section = h.plugin->FindHostParameterByName(KString("Section row"));
    ASSERT_GE(bypass, 0);
    ASSERT_GE(section, 0);
    EXPECT_TRUE(h.plugin->GetHostRow(section)->GetParameter().HasFlagA(KParameterBase::kPublic));
    EXPECT_EQ(std::count(h.sections.log.begin(), h.sections.log.end(), "publish"), 0);

    h.sections.log.clear();
    h.plugin->RebuildParameters(false);
    EXPECT_EQ(h.sections.log, (std::vector<std::string>{"update", "rows"}));
    EXPECT_GE(h.plugin->FindHostParameterByName(KString("Section row")), 0);

    h.plugin->Options().onlyMultiParametersPublic = true;
    h.sections.log.clear();
    h.plugin->RebuildParameters(false);
    EXPECT_EQ(h.sections.log, (std::vector<std::string>{"update", "rows", "publish"}));
}

TEST(PluginStoreLock, ALoadDefersTheListRebuildAndRunsTheEditorHooks) {
    Live<LoadProbePlugin> h;
    KXmlNode root(KString("state"));
    h.plugin->Store(root, Writing());
    EXPECT_EQ(h.plugin->editorHooks, 0);
    const int32_t setupsBefore = h.plugin->guiSetups;
    ASSERT_TRUE(h.plugin->StoreLock(root, KStoreContext{}));
    EXPECT_TRUE(h.plugin->deferredDuringLoad);
    EXPECT_FALSE(h.plugin->DeferredListBit());
    EXPECT_EQ(h.plugin->editorHooks, 1);
    // The editor set-up that the load's Setup asked for ran within the load...
    const int32_t setupsAfterLoad = h.plugin->guiSetups;
    EXPECT_GT(setupsAfterLoad, setupsBefore);
    // ...and the GUI queue has nothing of it left to run.
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(h.plugin->guiSetups, setupsAfterLoad);

    // A save runs no hook and leaves the bit alone.
    h.plugin->SetDeferredListBit(true);
    EXPECT_TRUE(h.plugin->StoreLock(root, Writing()));
    EXPECT_TRUE(h.plugin->DeferredListBit());
    EXPECT_EQ(h.plugin->editorHooks, 1);
    h.plugin->SetDeferredListBit(false);
}

TEST(PluginStoreLock, NestedLoadsShowOneReportWithEveryMissingResource) {
    Live<LoadProbePlugin> h;
    KXmlNode root(KString("state"));
    h.plugin->Store(root, Writing());
    platform::ClearRecordedMessages();
    h.plugin->missing = "sample ";
    h.plugin->nestOnce = true;
    ASSERT_TRUE(h.plugin->StoreLock(root, KStoreContext{}));
    EXPECT_EQ(h.plugin->depthSeen, (std::vector<int32_t>{1, 2}));
    const std::vector<platform::MessageRecord> shown = platform::RecordedMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Errors");
    EXPECT_NE(shown[0].text.find("properly installed"), std::string::npos);
    EXPECT_NE(shown[0].text.find("\n\nsample 0\nsample 1"), std::string::npos);
    EXPECT_EQ(h.plugin->resourceLoads, 1);
    EXPECT_EQ(h.plugin->GetMissingResourceDepth(), 0);

    // The list went with the report: a clean load shows nothing.
    h.plugin->missing.clear();
    platform::ClearRecordedMessages();
    ASSERT_TRUE(h.plugin->StoreLock(root, KStoreContext{}));
    EXPECT_TRUE(platform::RecordedMessages().empty());
}

TEST(PluginStoreLock, AModuleStoresItsWholeStateInsideAContainerPreset) {
    struct Case {
        uint8_t marks;
        bool globalsStored;
    };
    for (const Case& c : {Case{KXmlNode::kFlagPreset, true},
                          Case{KXmlNode::kFlagPreset | KXmlNode::kFlagRandomize, false}, Case{0, true}}) {
        Live<LoadProbePlugin> h;
        h.plugin->Settings().sleepOnSilence = false;
        KXmlNode root(KString("preset"));
        root.SetFlags(c.marks);
        KXmlNode& module = *root.AddSubItem(KString("Module"));
        ASSERT_TRUE(h.plugin->StoreChildSettings(module, Writing()));
        EXPECT_EQ(root.GetFlags(), c.marks);
        EXPECT_EQ(Has(module, "SleepOnSilence"), c.globalsStored) << int(c.marks);
    }
}

TEST(PluginEngineOptions, MIDIThruAndSincUnderTheirConditions) {
    struct Case {
        int32_t inputBuses;
        bool midiInput;
        bool sincAvailable;
        bool thruStored;
        bool sincStored;
    };
    const Case cases[] = {
        {1, false, false, false, false},
        {0, false, false, true, false},
        {1, true, true, true, true},
    };
    for (const Case& c : cases) {
        Live<LoadProbePlugin> h;
        h.plugin->SetBusCounts(c.inputBuses, 1);
        h.plugin->Options().midiInput = c.midiInput;
        h.plugin->Options().sincAvailable = c.sincAvailable;
        h.plugin->Settings().midiThru = true;
        h.plugin->TopContext().sinc = true;
        KXmlNode root(KString("state"));
        h.plugin->StoreEngineOptions(root, Writing());
        EXPECT_EQ(Has(root, "MIDIThru"), c.thruStored);
        EXPECT_EQ(Has(root, "Sinc"), c.sincStored);
        // Absent, both read as off.
        KXmlNode empty(KString("state"));
        h.plugin->StoreEngineOptions(empty, KStoreContext{});
        EXPECT_EQ(h.plugin->Settings().midiThru, !c.thruStored);
        EXPECT_EQ(h.plugin->TopContext().sinc, !c.sincStored);
    }
}
