#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "support/HostParameterPlugin.h"

using testsupport::HostParameterPlugin;

namespace {

struct Row {
    std::string name;
    uint32_t version;
    bool automatable;
};

Row RowAt(HostParameterPlugin& plugin, int32_t row) {
    const KParameter& p = plugin.GetHostRow(row)->GetParameter();
    return Row{plugin.GetHostRow(row)->GetHostName(), p.GetStamp(), p.HasFlagA(KParameterBase::kPublic)};
}

}  // namespace

TEST(MultiParameterHostRows, ProductOrderNamesAndVersions) {
    HostParameterPlugin plugin;
    KPluginMultiParameters multi(plugin, 2);
    KMultiParameter& y = *multi.GetMultiParameter(1);
    y.Settings().parameterRangesEnabled = true;
    ASSERT_TRUE(y.StoreLinkValues());
    const int32_t first = plugin.GetHostRowCount();
    y.RegisterHostParameters(plugin, KMultiParameterRegistration{});
    ASSERT_EQ(plugin.GetHostRowCount() - first, 3 + 3 + 3 + 21);

    const Row value = RowAt(plugin, first);
    EXPECT_EQ(value.name, "Param 2");
    EXPECT_EQ(value.version, static_cast<uint32_t>(-2));
    const Row enabled = RowAt(plugin, first + 1);
    EXPECT_EQ(enabled.name, "MultiParameters - Param 2 - Enabled");
    EXPECT_EQ(enabled.version, 100500u);
    EXPECT_FALSE(enabled.automatable);
    EXPECT_EQ(RowAt(plugin, first + 2).version, 0u);
    const Row range1 = RowAt(plugin, first + 5);
    EXPECT_EQ(range1.name, "MultiParameters - Param 2 - Parameter 1 Range");
    EXPECT_EQ(range1.version, 3u);
    EXPECT_EQ(RowAt(plugin, first + 6).name, "MultiParameters - Param 2 - Switch time");
    EXPECT_EQ(RowAt(plugin, first + 6).version, 3u);
    EXPECT_EQ(RowAt(plugin, first + 7).version, 80501u);
    EXPECT_EQ(RowAt(plugin, first + 8).version, 100400u);
    EXPECT_EQ(RowAt(plugin, first + 9).name, "MultiParameters - Param 2 - Parameter 2 Value");
    EXPECT_EQ(RowAt(plugin, first + 9).version, 71u);
    const Row link5 = RowAt(plugin, first + 9 + 9);
    EXPECT_EQ(link5.name, "MultiParameters - Param 2 - Parameter 5 Value");
    EXPECT_EQ(link5.version, 120000u);
    EXPECT_FALSE(link5.automatable);
}

TEST(MultiParameterHostRows, ModulesAndNoExtras) {
    HostParameterPlugin plugin;
    KPluginMultiParameters multi(plugin, 1);
    KMultiParameter& x = *multi.GetMultiParameter(0);
    const int32_t first = plugin.GetHostRowCount();
    KMultiParameterRegistration r;
    r.hasParent = true;
    r.extras = false;
    x.RegisterHostParameters(plugin, r);
    ASSERT_EQ(plugin.GetHostRowCount() - first, 3);
    EXPECT_EQ(RowAt(plugin, first).version, static_cast<uint32_t>(-1));
}

TEST(MultiParameterHostRows, HostsSeeTheNameWhileStatesKeepTheNumber) {
    HostParameterPlugin plugin;
    KPluginMultiParameters multi(plugin, 2);
    multi.GetMultiParameter(0)->SetName(KString("Turbo"));
    const int32_t first = plugin.GetHostRowCount();
    for (int32_t i = 0; i < 2; ++i)
        multi.GetMultiParameter(i)->RegisterHostParameters(plugin, KMultiParameterRegistration{});
    const int32_t second = plugin.GetHostIndexOfParameter(&multi.GetMultiParameter(1)->Value());
    EXPECT_EQ(plugin.GetHostParameterName(first, false).ToUtf8(), "Turbo");
    EXPECT_EQ(plugin.GetHostParameterName(first, true).ToUtf8(), "Turbo");
    EXPECT_EQ(plugin.GetParameterID(first).ToUtf8(), "Param 1");
    EXPECT_EQ(plugin.GetHostParameterName(second, false).ToUtf8(), "Param 2");  // unnamed
}

TEST(PluginMultiParameterStore, PassesWriteOnlyWhatIsInUseAndResetWhatIsMissing) {
    HostParameterPlugin plugin;
    plugin.AddValue("Gain");
    KPluginMultiParameters multi(plugin, 3);
    plugin.UpdateParameterList(false);
    KMultiParameter& used = *multi.GetMultiParameter(1);
    used.SetName(KString("Drive"));
    used.AddMultiLink(KString("Gain"));
    KStoreContext writing;
    writing.flags = 1;
    KXmlNode state;
    multi.StoreSettingsPass(state, writing);
    multi.StoreLinksPass(state, writing);
    KXmlNode* list = state.FindSubItem(KString("MultiParameters"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetChildCount(), 1);
    EXPECT_EQ(list->GetFirstChild()->GetName().ToUtf8(), "MultiParameter1");
    EXPECT_EQ(list->GetFirstChild()->GetChildCount(), 1);

    // Reading: the element comes back; a multiparameter without one is reset.
    KMultiParameter& other = *multi.GetMultiParameter(2);
    other.SetName(KString("Stale"));
    used.SetName(KString());
    used.DeleteLinks();
    const KStoreContext reading;
    multi.StoreSettingsPass(state, reading);
    multi.StoreLinksPass(state, reading);
    EXPECT_EQ(used.GetName().ToUtf8(), "Drive");
    EXPECT_EQ(used.GetLinkCount(), 1);
    EXPECT_TRUE(other.GetName().IsEmpty());

    // Nothing in use: the list element does not stay behind.
    used.SetName(KString());
    used.DeleteLinks();
    KXmlNode empty;
    multi.StoreSettingsPass(empty, writing);
    multi.StoreLinksPass(empty, writing);
    EXPECT_EQ(empty.FindSubItem(KString("MultiParameters")), nullptr);
}
