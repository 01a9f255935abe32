// A plug-in's multiparameters in its whole state and its host table: the
// host chunk round trip with links, bank values and link value rows, the
// default state that writes none of them, the host table's order, and a
// glide that reaches a link value parameter through the table.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/state/KHostChunk.h"
#include "plugin/state/KStoreFlags.h"
#include "support/AttachedMultiParameterPlugin.h"
#include "support/MultiParameterPlugin.h"
#include "support/TestHostAdapter.h"

using testsupport::MultiParameterPlugin;
using testsupport::TestHostAdapter;

namespace {

using Bytes = std::vector<uint8_t>;

struct PluginMultiParameterStateInstance : testsupport::AttachedMultiParameterPlugin {
    explicit PluginMultiParameterStateInstance(bool onlyMultiParametersPublic = false)
        : AttachedMultiParameterPlugin(MultiParameterPlugin::kProductCount, [&](MultiParameterPlugin& p) {
              p.Options().onlyMultiParametersPublic = onlyMultiParametersPublic;
          }) {}
};

MultiParameterLink& Link(KMultiParameter& mp, const char* target, double from, double to) {
    MultiParameterLink& link = mp.AddMultiLink(KString::FromLatin1(target));
    link.SetValue(from);
    link.SetMaxValue(to);
    return link;
}

void Automate(KMultiParameter& mp, double x) {
    if (mp.Value().SetNormalizedValue(x)) mp.Value().NotifyChanged(x);
}

// Several multiparameters in use, in different modes, one with link value
// parameters; values set through automation so the targets follow.
void Shape(MultiParameterPlugin& plugin) {
    KMultiParameter& x = plugin.Mp(0);
    x.SetName(KString("X"));
    Link(x, "Gain", 0.1, 0.9);
    Automate(x, 0.3);

    KMultiParameter& y = plugin.Mp(1);
    y.SetName(KString("Y"));
    Link(y, "Drive", 0.0, 1.0);
    Link(y, "Mix", 0.5, 0.25);
    y.Settings().parameterRangesEnabled = true;
    Automate(y, 0.6);

    KMultiParameter& banks = plugin.Mp(2);
    banks.SetName(KString("Character"));
    banks.SetMode(KMultiParameterMode::Banks);
    banks.SetBankCount(3);
    banks.ResizeBankNames();
    banks.SetBankName(0, KString("Soft"), KString());
    banks.SetBankName(2, KString("Hard"), KString());
    MultiParameterLink& tone = Link(banks, "Tone", 0.0, 1.0);
    tone.SetBankValue(0, 0.2);
    tone.SetBankValue(1, 0.5);
    tone.SetBankValue(2, 0.8);

    KMultiParameter& last = plugin.Mp(MultiParameterPlugin::kProductCount - 1);
    last.SetName(KString("Width"));
    Link(last, "Width", 0.2, 0.7);
    Automate(last, 0.75);
    // The section update gives Y its link value parameters and the host
    // table their rows.
    plugin.RebuildParameters(false);
}

}  // namespace

TEST(PluginMultiParameterState, ADefaultStateWritesNoMultiParameters) {
    PluginMultiParameterStateInstance a;
    KXmlNode root(KString("state"));
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    a.plugin->Store(root, writing);
    EXPECT_EQ(root.FindSubItem(KString("MultiParameters")), nullptr);
}

TEST(PluginMultiParameterState, TheHostChunkRoundTripsWithLinksByteIdentically) {
    PluginMultiParameterStateInstance source;
    Shape(*source.plugin);
    const std::string rangeRow = "MultiParameters - Param 2 - Parameter 1 Range";
    ASSERT_GE(source.RowOf(rangeRow), 0);
    const Bytes first = source.Save();

    PluginMultiParameterStateInstance target;
    ASSERT_LT(target.RowOf(rangeRow), 0);
    ASSERT_TRUE(target.Load(first));
    EXPECT_EQ(target.Save(), first);

    // The ranges flag read in the settings pass made the link value rows
    // before the links pass; the host table holds them again.
    EXPECT_GE(target.RowOf(rangeRow), 0);
    KMultiParameter& y = target.plugin->Mp(1);
    ASSERT_EQ(y.GetLinkCount(), 2);
    ASSERT_NE(y.GetLinkValues(), nullptr);
    EXPECT_EQ(y.LinkAt(1).GetParameterName().ToUtf8(), "Mix");
    EXPECT_EQ(y.LinkAt(1).GetTargetIndex(), target.RowOf("Mix"));
    EXPECT_EQ(target.plugin->Mp(2).GetMultiLink(0).GetBankValue(2), 0.8);
    for (int32_t i = 0; i < MultiParameterPlugin::kProductCount; ++i) {
        EXPECT_EQ(target.plugin->Mp(i).Value().GetNormalizedValue(), source.plugin->Mp(i).Value().GetNormalizedValue())
            << i;
        EXPECT_EQ(target.plugin->Mp(i).GetLinkCount(), source.plugin->Mp(i).GetLinkCount()) << i;
    }
    for (const char* name : MultiParameterPlugin::kTargets) {
        const int32_t row = target.RowOf(name);
        EXPECT_EQ(target.plugin->GetHostRow(row)->GetParameter().GetNormalizedValue(),
                  source.plugin->GetHostRow(source.RowOf(name))->GetParameter().GetNormalizedValue())
            << name;
    }
}

TEST(PluginMultiParameterState, ALoadReplacesTheLinksOfTheStateBefore) {
    PluginMultiParameterStateInstance a;
    const Bytes empty = a.Save();
    Shape(*a.plugin);
    ASSERT_TRUE(a.Load(empty));
    for (int32_t i = 0; i < MultiParameterPlugin::kProductCount; ++i) EXPECT_EQ(a.plugin->Mp(i).GetLinkCount(), 0) << i;
    // Without the ranges flag the link value rows are gone from the table.
    EXPECT_LT(a.RowOf("MultiParameters - Param 2 - Parameter 1 Range"), 0);
}

TEST(PluginMultiParameterState, TheHostTableLeadsWithTheMultiParameterValues) {
    PluginMultiParameterStateInstance a(true);
    const int32_t n = MultiParameterPlugin::kProductCount;
    ASSERT_EQ(a.plugin->GetHostParameterCount(), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(a.plugin->GetHostParameterName(i, true).ToUtf8(), "Param " + std::to_string(i + 1)) << i;
        EXPECT_EQ(&a.plugin->GetHostRow(i)->GetParameter(), &a.plugin->Mp(i).Value()) << i;
    }
    // Behind them the rows the host does not list.
    EXPECT_GE(a.RowOf("MultiParameters - Param 1 - Enabled"), n);
    EXPECT_GE(a.RowOf("Gain"), n);
}

// X drives a link value parameter of Y through the host table. X's glide
// runs on the audio thread: while another thread holds Y's section lock the
// slice must return without waiting, and a later slice delivers the value.
TEST(PluginMultiParameterState, AGlideReachingALinkValueParameterNeverWaits) {
    PluginMultiParameterStateInstance a;
    KMultiParameter& y = a.plugin->Mp(1);
    Link(y, "Drive", 0.0, 1.0);
    y.Settings().parameterRangesEnabled = true;
    a.plugin->RebuildParameters(false);
    KMultiParameter& x = a.plugin->Mp(0);
    Link(x, "MultiParameters - Param 2 - Parameter 1 Range", 0.0, 1.0);
    ASSERT_GE(x.GetMultiLink(0).GetTargetIndex(), 0);
    x.Speed().DoubleValue().Set(0.01);
    x.Refresh();
    Automate(x, 1.0);
    const double before = y.LinkAt(0).RangeParameter().GetNormalizedValue();

    y.SectionLock().Lock(true, true, false);
    auto slice = std::async(std::launch::async, [&] { x.ProcessRamp(4800); });
    const bool returned = slice.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    y.SectionLock().Unlock(true);
    slice.wait();
    ASSERT_TRUE(returned) << "the slice waited for the section lock";
    EXPECT_EQ(y.LinkAt(0).RangeParameter().GetNormalizedValue(), before);

    x.ProcessRamp(4800);
    EXPECT_NE(y.LinkAt(0).RangeParameter().GetNormalizedValue(), before);
}
