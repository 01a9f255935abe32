#include "platform/gui/MessageSink.h"
#include "plugin/base/hostrows/KPluginHostParameterSink.h"
#include "plugin/hostparams/KHostParameter.h"
#include "plugin/hostparams/KHostParameterNames.h"
#include "plugin/hostparams/KHostParameterTable.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"

#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testsupport::HostParameterPlugin;
using testsupport::TestHostAdapter;

namespace {

std::string Text(const KString& s) { return s.ToUtf8(); }

std::vector<std::string> RowNames(const KAudioPluginBase& plugin) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < plugin.GetHostRowCount(); ++i) names.push_back(plugin.GetHostRow(i)->GetHostName());
    return names;
}

// A plug-in with the given rows attached to a test host.
struct Attached {
    explicit Attached(const std::vector<std::pair<const char*, bool>>& rows) {
        auto p = std::make_unique<HostParameterPlugin>();
        for (const auto& [name, isPublic] : rows) p->AddValue(name, isPublic);
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
    }
    HostParameterPlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
};

}  // namespace

TEST(HostParameterNames, ShownToTheHost) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"Follower 1 - Attack", "Attack (Follower 1)"},
        {"A - B - C", "C (A - B)"},
        {"Plain", "Plain"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(hostnames::ShortHostName(KString::FromLatin1(c.stored))), c.shown) << c.stored;
    EXPECT_EQ(Text(hostnames::ChildCustomHostName(KString("Module - Mix"), KString("Cutoff"))), "Module Cutoff");
    EXPECT_EQ(Text(hostnames::ChildCustomHostName(KString("A - B - Mix"), KString("Cutoff"))), "A B Cutoff");
}

TEST(HostParameterNames, GroupsNameTheirParametersAndTheHostSeesTheShortForm) {
    auto p = std::make_unique<HostParameterPlugin>();
    p->AddValue("Gain");
    p->AddGroup("Follower 1");
    p->AddValue("Attack");
    p->AddGroup("Fast", false);
    p->AddValue("Release");
    HostParameterPlugin* plugin = p.get();
    TestHostAdapter host(std::move(p));
    // A group that has a row is named after itself twice; a nested group
    // joins the outer section's name.
    const std::vector<std::string> expected = {"Gain", "Follower 1 - Attack", "Follower 1 - Fast - Release"};
    ASSERT_GE(plugin->GetHostParameterCount(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Text(plugin->GetHostParameterName(i, true)), expected[i]);
    EXPECT_EQ(Text(plugin->GetHostParameterName(1, false)), "Attack (Follower 1)");
    EXPECT_EQ(Text(plugin->GetHostParameterName(2, false)), "Release (Follower 1 - Fast)");
    EXPECT_EQ(Text(plugin->GetHostParameterName(999, false)), "");
    EXPECT_EQ(Text(plugin->GetParameterID(-1)), "");
    const std::vector<std::string> all = RowNames(*plugin);
    EXPECT_NE(std::find(all.begin(), all.end(), "Follower 1 - Follower 1"), all.end());
}

TEST(HostParameterTable, PublicRowsComeFirst) {
    struct Case {
        std::vector<std::pair<const char*, bool>> rows;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {{{"P1", true}, {"H1", false}, {"P2", true}, {"H2", false}}, {"P1", "P2", "H1", "H2"}},
        {{{"P1", true}, {"H1", false}, {"H2", false}, {"P2", true}}, {"P1", "P2", "H2", "H1"}},
    };
    for (const Case& c : cases) {
        Attached a(c.rows);
        std::vector<std::string> names = RowNames(*a.plugin);
        ASSERT_GE(names.size(), 4u);
        names.resize(4);
        EXPECT_EQ(names, c.order);
        EXPECT_EQ(a.plugin->GetHostParameterCount(), 2);
        // Every own parameter knows its row; the global parameters have rows
        // behind, never public.
        for (int32_t i = 0; i < a.plugin->GetHostRowCount(); ++i) {
            const KHostParameter& row = *a.plugin->GetHostRow(i);
            EXPECT_EQ(row.GetRow(), i);
            EXPECT_EQ(row.GetParameter().GetHostIndex(), i);
            EXPECT_TRUE(row.GetParameter().HasFlagA(KParameterBase::kHostRegistered));
        }
        EXPECT_EQ(a.plugin->FindHostParameterByName(KString("Bypass")), 4);
        EXPECT_EQ(a.plugin->GetHostRowCount(), 8);
    }
}

TEST(HostParameterTable, BuildingAgainChangesNothing) {
    Attached a({{"A", true}, {"B", true}});
    const std::vector<std::string> before = RowNames(*a.plugin);
    a.plugin->UpdateParameterList(true);
    EXPECT_EQ(RowNames(*a.plugin), before);
    EXPECT_EQ(a.plugin->GetParameter(0)->OnEdit().HandlerCount(), 1);
    // Clearing drops the rows and their handlers; the next build adds them once.
    a.plugin->ClearParameters();
    EXPECT_EQ(a.plugin->GetHostRowCount(), 0);
    EXPECT_EQ(a.plugin->GetParameter(0)->OnEdit().HandlerCount(), 0);
    a.plugin->UpdateParameterList(true);
    EXPECT_EQ(RowNames(*a.plugin), before);
    EXPECT_EQ(a.plugin->GetParameter(0)->OnEdit().HandlerCount(), 1);
}

TEST(HostParameterTable, LookupsByNameAndParameter) {
    Attached a({{"Gain", true}, {"gain", true}, {"Band 1 Mix", true}});
    EXPECT_EQ(a.plugin->GetParameterIndex(KString("Gain")), 0);
    EXPECT_EQ(a.plugin->GetParameterIndex(KString("gain")), 1);  // letter case must agree
    EXPECT_EQ(a.plugin->GetParameterIndex(KString("")), 0);
    EXPECT_EQ(a.plugin->GetParameterIndex(KString("Mix")), 2);  // through "Band 1 "
    EXPECT_EQ(a.plugin->GetHostIndexOfParameter(a.plugin->GetParameter(1)), 1);
    EXPECT_EQ(a.plugin->GetHostIndexOfParameter(nullptr), -1);
    EXPECT_EQ(a.plugin->FindHostParameterByName(KString("Mix")), -1);
}

// Enough rows that the lookups' probes collide and wrap around their tables.
TEST(HostParameterTable, EveryRowOfALargeTableIsFoundByNameAndByParameter) {
    constexpr int32_t kRows = 300;
    std::vector<std::string> names;
    for (int32_t i = 0; i < kRows; ++i)
        names.push_back("Band " + std::to_string(i % 7) + " - Row " + std::to_string(i));
    std::vector<std::pair<const char*, bool>> rows;
    for (const std::string& name : names) rows.push_back({name.c_str(), true});
    rows.push_back({names[5].c_str(), true});  // a second row of one name
    Attached a(rows);
    for (int32_t i = 0; i < kRows; ++i) {
        EXPECT_EQ(a.plugin->FindHostParameterByName(KString::FromLatin1(names[i].c_str())), i) << names[i];
        EXPECT_EQ(a.plugin->GetHostIndexOfParameter(a.plugin->GetParameter(i)), i);
    }
    // The first row of a name keeps it; the second is still found by its parameter.
    EXPECT_EQ(a.plugin->GetHostIndexOfParameter(a.plugin->GetParameter(kRows)), kRows);
    EXPECT_EQ(a.plugin->FindHostParameterByName(KString("Band 6 - Row 300")), -1);
    EXPECT_EQ(a.plugin->FindHostParameterByName(KString("band 0 - row 0")), -1);
}

TEST(HostParameterNames, WordsAndSimilarity) {
    struct Split {
        const char* text;
        std::vector<std::string> words;
    };
    const Split splits[] = {
        {"Band  1", {"Band 1"}},
        {"Follower 2 - Attack", {"Follower 2", "Attack"}},
        {"Band 2nd", {"Band", "2nd"}},
        {"Mod 3 4 x", {"Mod 3 4", "x"}},
        {"--", {}},
    };
    for (const Split& s : splits) {
        std::vector<KString> words;
        hostnames::SplitNameWords(KString::FromLatin1(s.text), true, words);
        std::vector<std::string> texts;
        for (const KString& w : words) texts.push_back(Text(w));
        EXPECT_EQ(texts, s.words) << s.text;
    }
    auto words = [](const char* t) {
        std::vector<KString> w;
        hostnames::SplitNameWords(KString::FromLatin1(t), true, w);
        return w;
    };
    // Contained lists score near the top, less one per surplus word.
    EXPECT_EQ(hostnames::NameSimilarity(words("Attack"), words("Follower 1 - Attack")), INT32_MAX - 1);
    EXPECT_EQ(hostnames::NameSimilarity(words("ATTACK"), words("attack")), INT32_MAX);
    // Otherwise runs of equal words count 16384 k^2, other pairs their common start.
    EXPECT_EQ(hostnames::NameSimilarity(words("Fast Attack Time"), words("Fast Attack Knee")), 16384 * 4 + 16384);
    EXPECT_EQ(hostnames::NameSimilarity(words("Relx Zz"), words("Release Other")), 3);
}

TEST(HostParameterNames, StoredNamesResolveThroughTheRenames) {
    Attached a({{"Modulators - Mod 12 - Parameter 1 Value", true},
                {"Modulators - Mod 3 - Rate", true},
                {"Fast Attack", true},
                {"MIDI controllers - 4 - Value", true},
                {"Release Time", true},
                {"Release Time Long", true}});
    struct Case {
        const char* stored;
        int32_t row;
        const char* logLine;  // nullptr: resolved by the plain lookups, no log
    };
    const Case cases[] = {
        {"Fast Attack", 2, nullptr},
        {"", 0, nullptr},
        {"LFO 12 - Value", 0, "LFO 12 - Value   >>>>   Modulators - Mod 12 - Parameter 1 Value\n"},
        {"LFO 3 - Rate", 1, "LFO 3 - Rate   >>>>   Modulators - Mod 3 - Rate\n"},
        {"Attack (Fast)", 2, "Attack (Fast)   >>>>   Fast Attack\n"},
        {"MIDI controllers - Controller 4 - Value", 3,
         "MIDI controllers - Controller 4 - Value   >>>>   MIDI controllers - 4 - Value\n"},
        {"release", 4, "release   >>>>   Release Time\n"},  // substring, case ignored
        {"Time Release Short", 4, "Time Release Short   >>>>   Release Time   (similarity!)\n"},
    };
    for (const Case& c : cases) {
        a.plugin->ReplacementLog() = KString();
        KString resolved("unchanged");
        EXPECT_EQ(a.plugin->ResolveParameterName(KString::FromLatin1(c.stored), &resolved), c.row) << c.stored;
        if (c.logLine == nullptr) {
            EXPECT_TRUE(a.plugin->ReplacementLog().IsEmpty()) << c.stored;
            EXPECT_EQ(Text(resolved), "unchanged");
        } else {
            EXPECT_EQ(Text(a.plugin->ReplacementLog()), c.logLine);
            EXPECT_EQ(Text(resolved), a.plugin->GetHostRow(c.row)->GetHostName());
        }
    }
}

// The band EQ's rows took the group "Eq": a stored name from before finds its
// row, not the follower's side-chain band that holds the same words first.
TEST(HostParameterNames, BandEqRowsStoredWithoutTheirGroupResolveToTheGroupedRow) {
    Attached a({{"Order 1 - Stress - Follower 1 - EQ 3 - Gain 3", false},
                {"Order 1 - Stress - Eq - EQ 3 - Gain 3", false},
                {"Follower 2 - EQ 1 - Q 1", false},
                {"Eq - EQ 1 - Q 1", false}});
    const std::pair<const char*, int32_t> cases[] = {
        {"Order 1 - Stress - EQ 3 - Gain 3", 1},
        {"Order 1 - Stress - Follower 1 - EQ 3 - Gain 3", 0},
        {"Order 1 - Stress - Eq - EQ 3 - Gain 3", 1},
        {"EQ 1 - Q 1", 3},
        {"Follower 2 - EQ 1 - Q 1", 2},
    };
    for (const auto& [stored, row] : cases) {
        EXPECT_EQ(a.plugin->ResolveParameterName(KString::FromLatin1(stored), nullptr), row) << stored;
    }
    for (const char* unchanged : {"Follower 1 - EQ 3 - Gain 3", "Eq - EQ 1 - Q 1", "EQUAL 3", "Mix - EQ x"}) {
        KString name = KString::FromLatin1(unchanged);
        EXPECT_FALSE(hostnames::ApplyBandEqGroupRename(name)) << unchanged;
        EXPECT_EQ(Text(name), unchanged);
    }
}

TEST(HostParameterNames, BracketsMoveToTheWordStart) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Attack (Fast)", "Fast Attack"},
        {"Gain (Input) Level (Max)", "Input Gain Max Level"},
        {"No brackets", "No brackets"},
        {"(Lead)", "Lead "},
    };
    for (const Case& c : cases) {
        KString s = KString::FromLatin1(c.in);
        hostnames::MoveBracketsToWordStart(s);
        EXPECT_EQ(Text(s), c.out) << c.in;
    }
}

TEST(HostParameterNames, AStaleNameStaysUnresolvedAndIsReportedOnceWithoutABox) {
    platform::ClearRecordedMessages();
    Attached a({{"Gain", true}, {"Mix", true}});
    a.plugin->ReplacementLog() = KString();
    KString resolved("old");
    EXPECT_EQ(a.plugin->ResolveParameterName(KString("Qqq"), &resolved), -1);
    EXPECT_EQ(a.plugin->ResolveParameterName(KString("Qqq"), &resolved), -1);
    EXPECT_EQ(Text(resolved), "old");
    EXPECT_EQ(Text(a.plugin->ReplacementLog()), "Qqq   >>>>   (not found)\n");
    // Nothing was shown while resolving: the report waits for the load's end
    // and then goes out once, from the GUI queue.
    EXPECT_TRUE(platform::RecordedMessages().empty());
    EXPECT_EQ(Text(a.plugin->GetMissingParameterReport()),
              "Parameter doesn't exist! Module 'PassThrough', parameter 'Qqq'\n");
    a.plugin->ShowParameterReplacementLog(false);
    a.plugin->ShowParameterReplacementLog(false);
    EXPECT_TRUE(a.plugin->ReplacementLog().IsEmpty());
    EXPECT_TRUE(platform::RecordedMessages().empty());
    GetMainEventQueue().ExecutePendingEvents();
    const auto messages = platform::RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(messages[0].text, "Parameter doesn't exist! Module 'PassThrough', parameter 'Qqq'\n");
    platform::ClearRecordedMessages();
}

TEST(HostParameterNames, TheParameterSetDigestHashesTheFullNames) {
    Attached a({{"Gain", true}});
    std::vector<KString> names;
    a.plugin->CollectHostParameterNames(names);
    ASSERT_EQ(static_cast<int32_t>(names.size()), a.plugin->GetHostRowCount());
    EXPECT_EQ(Text(names[0]), "Gain");
    EXPECT_EQ(a.plugin->GetParameterSetDigest().Length(), 32);
}

namespace {

// A container holding one child plug-in whose rows it lists behind "Module".
class HostParameterTableContainer : public testsupport::PassThroughPlugin {
public:
    HostParameterTableContainer() { child.AddValue("Gain"); }
    void CreateStandardSections() override {
        PassThroughPlugin::CreateStandardSections();
        AttachChild(child, false);
    }
    void AddHostParameters() override {
        PassThroughPlugin::AddHostParameters();
        AddChildHostParameters(child, KString("Module"), false);
    }
    HostParameterPlugin child;
};

}  // namespace

TEST(HostParameterTable, AContainerListsItsChildsRows) {
    auto p = std::make_unique<HostParameterTableContainer>();
    HostParameterTableContainer* container = p.get();
    TestHostAdapter host(std::move(p));
    ASSERT_EQ(container->GetHostParameterCount(), 1);
    EXPECT_STREQ(container->GetHostRow(0)->GetHostName(), "Module - Gain");
    EXPECT_TRUE(container->GetHostRow(0)->IsFromChild());
    EXPECT_EQ(Text(container->GetHostParameterName(0, false)), "Gain (Module)");
    // The child's parameter keeps the index its own table gave it, and a
    // host value reaches it through its owner.
    KParameter& gain = *container->child.GetParameter(0);
    EXPECT_EQ(gain.GetHostIndex(), 0);
    EXPECT_EQ(container->child.GetHostRow(0)->GetParameter().GetHostIndex(), 0);
    container->ScheduleParameterChange(0, 0, 0.75);
    EXPECT_DOUBLE_EQ(container->child.ValueAt(0).GetProcessingValue(), 0.75);
    container->child.UndoStore(0, 0.1);  // a child keeps no history of its own
    container->child.ProcessPendingUndoChanges();
    EXPECT_EQ(container->child.GetUndoList().Count(), 0);
}

// The plug-in's own sink joins a group once for the rows that follow it; a
// group that comes back, an empty one and one that already ends in the dash
// must name their rows exactly as adding each row on its own does.
TEST(HostParameterTable, RowsThroughThePluginSinkAreNamedAsRowsAddedOneByOne) {
    const std::vector<std::pair<const char*, bool>> rows = {
        {"Gain", true}, {"Mix", true}, {"Q", true}, {"Ratio", true}, {"Mode", true}, {"Knee", true}, {"Drive", true}};
    const char* const groups[] = {"Band 1", "Band 1", "", "Band 2 - ", "Band 1", "Band 10", "Band 10"};
    Attached joined(rows);
    Attached alone(rows);
    joined.plugin->ClearParameters();
    alone.plugin->ClearParameters();
    KPluginHostParameterSink sink(*joined.plugin);
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i) {
        sink.AddHostParameter(*joined.plugin->GetParameter(i), KString::FromLatin1(groups[i]));
        alone.plugin->AddHostParameter(*alone.plugin->GetParameter(i), KString::FromLatin1(groups[i]));
    }
    EXPECT_EQ(RowNames(*joined.plugin), RowNames(*alone.plugin));
    EXPECT_EQ(RowNames(*joined.plugin)[2], "Q");
    EXPECT_EQ(RowNames(*joined.plugin)[3], "Band 2 - Ratio");
}

// Rows added one by one under prefixes that run, change, come back, are empty
// or end in the dash already are named as the prefix and the name joined
// with a dash, whatever prefix the row before had.
TEST(HostParameterTable, RowsAddedInRunsOfOnePrefixAreNamedAsTheJoinedText) {
    const std::vector<std::pair<const char*, bool>> rows = {{"Gain", true},  {"Mix", true},  {"Q", true},
                                                            {"Ratio", true}, {"Mode", true}, {"Knee", true},
                                                            {"Drive", true}, {"Tone", true}};
    const char* const prefixes[] = {"Band 1", "Band 1", "", "", "Band 2 - ", "Band 1", "Band 10", "Band 1"};
    Attached a(rows);
    a.plugin->ClearParameters();
    std::vector<std::string> expected;
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i) {
        KParameter& parameter = *a.plugin->GetParameter(i);
        const KString prefix = KString::FromLatin1(prefixes[i]);
        a.plugin->AddHostParameter(parameter, prefix);
        expected.push_back(JoinWithDash(prefix, parameter.GetName(true)).ToLatin1());
    }
    EXPECT_EQ(RowNames(*a.plugin), expected);
    EXPECT_EQ(RowNames(*a.plugin)[2], "Q");
    EXPECT_EQ(RowNames(*a.plugin)[4], "Band 2 - Mode");
    EXPECT_EQ(RowNames(*a.plugin)[7], "Band 1 - Tone");
}

// Every instance names its rows alike: a joined name is kept once and read by
// both, and it outlives the instance that made it first. Enough rows to pass
// a scratch page of joined names, so that what each row keeps survives it.
TEST(HostParameterTable, JoinedRowNamesAreOneCopySharedByEveryTableAndOutliveIt) {
    constexpr int32_t kRows = 400;
    std::vector<std::string> names;
    for (int32_t i = 0; i < kRows; ++i) names.push_back("Row " + std::to_string(i));
    std::vector<std::pair<const char*, bool>> rows;
    for (const std::string& name : names) rows.push_back({name.c_str(), true});
    auto build = [&](Attached& a) {
        a.plugin->ClearParameters();
        for (int32_t i = 0; i < kRows; ++i)
            a.plugin->AddHostParameter(*a.plugin->GetParameter(i), KString("A long shared group name"));
    };
    auto first = std::make_unique<Attached>(rows);
    Attached second(rows);
    build(*first);
    build(second);
    ASSERT_EQ(second.plugin->GetHostRowCount(), kRows);
    for (int32_t i = 0; i < kRows; ++i)
        EXPECT_EQ(first->plugin->GetHostRow(i)->GetHostName(), second.plugin->GetHostRow(i)->GetHostName());
    first.reset();
    for (int32_t i = 0; i < kRows; ++i)
        EXPECT_EQ(std::string(second.plugin->GetHostRow(i)->GetHostName()), "A long shared group name - " + names[i]);
}

namespace {

struct SilentRowOwner final : KHostRowOwner {
    void RowEdited(int32_t, double) override {}
    void RowTouched(int32_t, KParameterTouch&) override {}
    void RowSynced(int32_t, double) override {}
    void RowChangedByHost(int32_t, double) override {}
};

}  // namespace

// A meter keeps its target's parameter between blocks for as long as the
// generation stays: every change of the rows must move it, a lookup must not.
TEST(HostParameterTable, EveryChangeOfTheRowsMovesTheGeneration) {
    KParameterDoubleOf<KValueDouble> first(0.0, 0.0, 1.0);
    KParameterDoubleOf<KValueDouble> second(0.0, 0.0, 1.0);
    SilentRowOwner owner;
    KHostParameterTable table;
    uint64_t seen = table.Generation().load();
    const auto moved = [&] {
        const uint64_t now = table.Generation().load();
        const bool changed = now != seen;
        seen = now;
        return changed;
    };
    table.Add(first, owner, KString("A"), false);
    EXPECT_TRUE(moved());
    table.AddJoined(second, owner, KString("G"), KString("B"), false);
    EXPECT_TRUE(moved());
    EXPECT_EQ(table.FindByName(KString("A")), 0);
    EXPECT_EQ(table.FindParameter(&second), 1);
    EXPECT_NE(table.Row(1), nullptr);
    EXPECT_FALSE(moved());
    table.MoveToFront([&](const KHostParameter& row) { return &row.GetParameter() == &second; });
    EXPECT_EQ(&table.Row(0)->GetParameter(), &second);
    EXPECT_TRUE(moved());
    table.Clear();
    EXPECT_TRUE(moved());
}

// The name index reads a name in words, the last ones overlapping: names of
// every length up to past three words, each one differing from the next by
// one byte at its start, its middle or its end, are each found at their own
// row, and no name is found by one a byte shorter or longer.
TEST(HostParameterTable, NamesOfEveryLengthAreFoundByTheirOwnBytes) {
    const std::string base = "Band 3 - Sidechain EQ - Frequency of the 2nd b";
    std::vector<std::string> names;
    for (std::size_t length = 1; length <= base.size(); ++length) {
        const std::string name = base.substr(0, length);
        names.push_back(name);
        for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
            std::string other = name;
            other[at] = static_cast<char>(other[at] ^ 0x01);
            names.push_back(other);
        }
    }
    std::vector<std::unique_ptr<KParameterDoubleOf<KValueDouble>>> parameters;
    SilentRowOwner owner;
    KHostParameterTable table;
    for (const std::string& name : names) {
        parameters.push_back(std::make_unique<KParameterDoubleOf<KValueDouble>>(0.0, 0.0, 1.0));
        table.Add(*parameters.back(), owner, KString::FromLatin1(name.c_str()), false);
    }
    // The second time round the index was given back and is built anew.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // A short name's start, middle and end can be one byte: the first
            // row of a name keeps it.
            const auto first = std::find(names.begin(), names.end(), names[i]) - names.begin();
            EXPECT_EQ(table.FindByName(KString::FromLatin1(names[i].c_str())), first) << names[i];
        }
        EXPECT_EQ(table.FindByName(KString::FromLatin1((base + "a").c_str())), -1);
        EXPECT_EQ(table.FindByName(KString()), -1);
        table.ReleaseNameIndex();
    }
}
