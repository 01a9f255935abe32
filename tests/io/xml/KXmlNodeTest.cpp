#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/files/filters/KSearchQuery.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "io/xml/KXmlPool.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace xmltest;

namespace {

std::vector<std::string> ChildNames(const KXmlNode& node) {
    std::vector<std::string> names;
    for (const KXmlNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        names.push_back(Utf8(c->GetName()));
    return names;
}

std::vector<std::string> ChildAttributes(const KXmlNode& node, const char* attribute) {
    std::vector<std::string> texts;
    for (const KXmlNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        texts.push_back(AttributeText(*c, attribute));
    return texts;
}

}  // namespace

TEST(KXmlName, HashesMatchTheWorkedValues) {
    EXPECT_EQ(KXmlName("name").Hash(), 0xe6e17f14u);
    EXPECT_EQ(KXmlName("default").Hash(), 0xe4df46d5u);
    EXPECT_EQ(KXmlName("value").Hash(), 0x1e720953u);
    EXPECT_EQ(KXmlName("id").Hash(), 0x1b60404du);
    EXPECT_EQ(KXmlName("min").Hash(), 0xfe30e6f3u);
    EXPECT_EQ(KXmlName("NAME").Hash(), KXmlName("Name").Hash());
    EXPECT_EQ(KXmlName("").Hash(), 0u);
}

// A key literal's hash is worked out by the compiler; it must be the one the
// run-time hash gives, or lookups through it would miss the attribute.
TEST(KXmlName, KeyLiteralsHashAsAtRunTime) {
    static constexpr KXmlKey kKeys[] = {
        "", "id", "ID", "GUIEditorMode2", "caf\xE9", "DynamicsPsychoAcousticPrefiltering"};
    static_assert(KXmlKey("name").hash == 0xe6e17f14u);
    for (const KXmlKey& key : kKeys) {
        const KXmlName name(key);
        EXPECT_EQ(name.Hash(), ComputeNameHash(key.text)) << key.text;
        EXPECT_EQ(name.Hash(), KXmlName(KString::FromLatin1(key.text)).Hash()) << key.text;
        EXPECT_TRUE(name.Text() == key.text) << key.text;
    }
    KXmlNode node;
    KVariant v;
    v.SetInteger(7);
    node.SetAttribute(KXmlName(KString::FromLatin1("GuiEditorMODE2")), v);
    EXPECT_TRUE(node.HasAttribute(KXmlKey("GUIEditorMode2")));
}

TEST(KXmlNode, AttributeLookupComparesHashThenTextAndCachesPerNode) {
    KXmlNode node(KString("n"));
    node.SetAttribute(KXmlName("value"), Int(3));
    EXPECT_TRUE(node.HasAttribute(KXmlName("Value")));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 3);
    // Same hash, other text: not the same name.
    EXPECT_FALSE(node.HasAttribute(KXmlName("other", 0x1e720953u)));
    EXPECT_EQ(MessageOf([&] { node.GetAttribute(); }),
              "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");

    KXmlNode other(KString("m"));
    other.SetAttribute(KXmlName("value"), Int(1));
    EXPECT_TRUE(node.HasAttribute(KXmlName("value")));
    EXPECT_THROW(other.GetAttribute(), KException);  // the cache is per node

    EXPECT_EQ(MessageOf([&] { node.GetRequiredAttribute(KXmlName("min")); }),
              "Could not find required attribute (min).");
    EXPECT_EQ(AttributeText(node, "nothing"), "<missing>");
}

TEST(KXmlNode, SetAttributeReplacesInPlaceOrAppends) {
    KXmlNode node(KString("n"));
    node.SetAttribute(KXmlName("a"), Int(1));
    node.SetAttribute(KXmlName("b"), Int(2));
    node.SetAttribute(KXmlName("A"), Text("x"));
    node.SetAttribute(KXmlName("c"), Int(3));
    ASSERT_EQ(node.Attributes().Count(), 3);
    const KXmlAttribute* first = node.Attributes().First();
    EXPECT_EQ(Utf8(first->name.Text()), "a");
    EXPECT_EQ(Utf8(first->value.GetString()), "x");
    EXPECT_EQ(Utf8(first->next->next->name.Text()), "c");
    node.RemoveAttribute(KXmlName("b"));
    EXPECT_EQ(node.Attributes().Count(), 2);
    EXPECT_EQ(first->next->value.GetInteger(), 3);
}

TEST(KXmlNode, RemovalsClearTheCaches) {
    KXmlNode root(KString("root"));
    root.SetAttribute(KXmlName("a"), Int(1));
    ASSERT_TRUE(root.HasAttribute(KXmlName("a")));
    root.RemoveAttribute(KXmlName("a"));
    EXPECT_THROW(root.GetAttribute(), KException);

    root.SetAttribute(KXmlName("b"), Int(1));
    ASSERT_TRUE(root.HasAttribute(KXmlName("b")));
    root.ClearAttributes(false);
    EXPECT_THROW(root.GetAttribute(), KException);

    // HasSubItemRecursive leaves the hit in every cache on the path.
    KXmlNode* section = root.GetOrAddSubItem(KString("section"));
    section->GetOrAddSubItem(KString("inner"))->GetOrAddSubItem(KString("leaf"));
    ASSERT_TRUE(root.HasSubItemRecursive(KString("leaf")));
    ASSERT_EQ(Utf8(root.GetSubItem()->GetName()), "leaf");
    root.RemoveSubItems(KString("section"));
    EXPECT_THROW(root.GetSubItem(), KException);

    KXmlNode* a = root.GetOrAddSubItem(KString("a"));
    ASSERT_TRUE(root.HasSubItem(KString("a")));
    a->Delete();
    EXPECT_THROW(root.GetSubItem(), KException);

    root.GetOrAddSubItem(KString("b"));
    ASSERT_TRUE(root.HasSubItem(KString("b")));
    root.DeleteSubItems();
    EXPECT_THROW(root.GetSubItem(), KException);
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(KXmlNode, SubItemsAddFindAndCount) {
    KXmlNode root(KString("root"));
    KXmlNode* a = root.GetOrAddSubItem(KString("Preset"));
    EXPECT_EQ(root.GetOrAddSubItem(KString("preset")), a);
    EXPECT_EQ(a->Value().GetType(), static_cast<std::uint32_t>(KVariant::TypeText));
    EXPECT_TRUE(a->Value().IsEmpty());
    EXPECT_EQ(a->GetParent(), &root);
    a->GetOrAddSubItem(KString("bank"))->GetOrAddSubItem(KString("preset"));
    root.AddSubItem(KString("PRESET"));
    EXPECT_EQ(root.CountSubItems(KString("preset")), 3);
    EXPECT_EQ(MessageOf([&] { root.GetRequiredSubItem(KString("none")); }), "Could not find required subitem (none).");
    EXPECT_EQ(MessageOf([&] { root.GetSubItem(); }),
              "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");

    KXmlNode* x1 = root.GetOrAddSubItemWithAttribute(KString("item"), KString("id"), Int(1));
    KXmlNode* x2 = root.GetOrAddSubItemWithAttribute(KString("item"), KString("id"), Int(2));
    EXPECT_NE(x1, x2);
    EXPECT_EQ(root.GetOrAddSubItemWithAttribute(KString("item"), KString("id"), Text("2")), x2);
    EXPECT_EQ(root.FindSubItemWithAttribute(KString("item"), KString("id"), Int(3)), nullptr);
    x2->Value().SetText(KString("v"));
    EXPECT_EQ(root.FindSubItemWithValue(KString("item"), KString("v")), x2);

    KXmlSubItemIterator it;
    it.Start(root, KString("item"));
    int n = 0;
    while (it.Next()) ++n;
    EXPECT_EQ(n, 2);
    it.Start(root, KString("pre"));
    n = 0;
    while (it.NextWithPrefix()) ++n;
    EXPECT_EQ(n, 2);
}

TEST(KXmlNode, TreeWalkerVisitsPreOrder) {
    KXmlNode root(KString("r"));
    KXmlNode* a = root.AddSubItem(KString("a"));
    a->AddSubItem(KString("a1"));
    a->AddSubItem(KString("a2"))->AddSubItem(KString("a21"));
    root.AddSubItem(KString("b"));
    KXmlTreeWalker walker;
    walker.Start(*a);  // a subtree only
    std::vector<std::string> seen{Utf8(walker.Current()->GetName())};
    while (walker.Next()) seen.push_back(Utf8(walker.Current()->GetName()));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "a2", "a21"}));
    walker.Start(root);
    int count = 1;
    while (walker.Next()) ++count;
    EXPECT_EQ(count, 6);
}

TEST(KXmlNode, SortSubItemsIsStableAndPutsMissingFirst) {
    KXmlNode root(KString("r"));
    for (const char* name : std::initializer_list<const char*>{"b", "A", "a", nullptr, "c", "B"}) {
        KXmlNode* child = root.AddSubItem(KString("p"));
        if (name != nullptr) child->SetAttribute(KXmlName("name"), Text(name));
    }
    root.SortSubItems(KString("name"));
    EXPECT_EQ(ChildAttributes(root, "name"), (std::vector<std::string>{"<missing>", "A", "a", "b", "B", "c"}));
    EXPECT_EQ(root.GetFirstChild()->GetPreviousSibling(), nullptr);
    EXPECT_EQ(AttributeText(*root.GetLastChild()->GetPreviousSibling(), "name"), "B");
}

TEST(KXmlNode, CompareAssignClearAndMerge) {
    KXmlNode a(KString("root"));
    a.Value().SetText(KString("v"));
    a.SetAttribute(KXmlName("x"), Int(1));
    a.AddSubItem(KString("one"))->SetAttribute(KXmlName("k"), Text("1"));
    a.AddSubItem(KString("two"));
    KXmlNode b(KString("other"));
    b.Assign(a);
    EXPECT_EQ(Utf8(b.GetName()), "root");
    EXPECT_EQ(a.Compare(b), 0);
    b.GetFirstChild()->SetAttribute(KXmlName("k"), Text("2"));
    EXPECT_NE(a.Compare(b), 0);
    b.Assign(a);
    // Same children in another order.
    KXmlNode* first = b.GetFirstChild();
    KXmlNode* moved = b.AddSubItem(KString("one"));
    moved->Assign(*first);
    first->Delete();
    EXPECT_NE(a.Compare(b), 0);

    b.Clear();
    EXPECT_EQ(Utf8(b.GetName()), "root");
    EXPECT_EQ(b.GetChildCount(), 0);
    EXPECT_EQ(b.Attributes().Count(), 0);

    KXmlNode m(KString("m"));
    m.SetAttribute(KXmlName("x"), Int(5));
    m.SetAttribute(KXmlName("y"), Int(6));
    m.AddSubItem(KString("mine"));
    m.Merge(a);
    EXPECT_EQ(AttributeText(m, "x"), "1");
    EXPECT_EQ(AttributeText(m, "y"), "6");
    EXPECT_EQ(ChildNames(m), (std::vector<std::string>{"mine", "one", "two"}));
    EXPECT_EQ(AttributeText(*m.GetFirstChild()->GetNextSibling(), "k"), "1");
}

TEST(KXmlNode, GetValueDataModes) {
    KXmlNode node(KString("n"));
    const std::uint8_t bytes[3] = {1, 2, 3};
    node.SetValueData(bytes, 3, true);
    std::uint8_t out[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(node.GetValueData(out, 5, true, 2), 3);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5), (std::vector<std::uint8_t>{1, 2, 3, 0, 0}));
    std::uint8_t partial[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(node.GetValueData(partial, 5, true, 1), 3);
    EXPECT_EQ(partial[3], 9);
    EXPECT_EQ(MessageOf([&] { node.GetValueData(out, 5, true, 0); }), "Value doesn't have correct format.");
    EXPECT_EQ(node.GetValueData(out, 2, true, 0), 2);

    KXmlNode empty(KString("e"));
    std::uint8_t z[2] = {7, 7};
    EXPECT_EQ(empty.GetValueData(z, 2, true, 2), 0);
    EXPECT_EQ(z[0], 0);
}

namespace {

std::uint64_t g_state = 0;

std::uint32_t FixedRandom() {
    g_state = (g_state * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
    return static_cast<std::uint32_t>(g_state >> 16);
}

void BuildMergeSource(KXmlNode& t, const char* tag) {
    t.Value().SetText(KString::FromLatin1(tag));
    for (int i = 0; i < 6; ++i) {
        KXmlNode* c = t.AddSubItem(KString(i % 2 ? "band" : "knob"));
        c->SetAttribute(KXmlName("v"), Text(tag));
        c->AddSubItem(KString("inner"))->SetAttribute(KXmlName("w"), Int(i));
    }
    t.AddSubItem(KString("extra"));
    t.SetAttribute(KXmlName("top"), Text(tag));
}

}  // namespace

TEST(KXmlNode, RandomMergeIsReproducibleAndConsumesPairs) {
    std::string first;
    for (int round = 0; round < 2; ++round) {
        g_state = 12345;
        KXmlNode mine(KString("r")), other(KString("r"));
        BuildMergeSource(mine, "mine");
        BuildMergeSource(other, "other");
        mine.RandomMerge(other, true, FixedRandom);
        EXPECT_EQ(other.CountSubItems(KString("knob")) + other.CountSubItems(KString("band")), 0);
        KMemoryStream out;
        mine.SaveKBX(out, false);
        std::string bytes(reinterpret_cast<const char*>(out.GetData()), static_cast<std::size_t>(out.GetSize()));
        if (round == 0)
            first = bytes;
        else
            EXPECT_EQ(bytes, first);
    }
}

TEST(KXmlNode, PoolReusesReturnedEntriesFirst) {
    KXmlNode* a = KXmlNode::New(KString("a"));
    a->Delete();
    KXmlNode* b = KXmlNode::New(KString("b"));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b->IsPoolNode());
    b->Delete();
}

TEST(KXmlNode, CountMatchingSubItemsSearchesNameAndInfo) {
    KXmlNode root(KString("bank"));
    const char* presets[][2] = {{"Warm Bass", "analog"}, {"Bright Lead", "digital"}, {"Dark Bass", "digital"}};
    for (auto& p : presets) {
        KXmlNode* node = root.AddSubItem(KString("folder"))->AddSubItem(KString("preset"));
        node->SetAttribute(KXmlName("name"), Text(p[0]));
        node->SetAttribute(KXmlName("info"), Text(p[1]));
    }
    auto count = [&](std::initializer_list<std::initializer_list<const char*>> alternatives) {
        KSearchQuery query;
        for (auto& alternative : alternatives) {
            const std::int32_t index = query.AddAlternative();
            for (const char* pattern : alternative) query.AddPattern(KString::FromUtf8(pattern), false, index);
        }
        return root.CountMatchingSubItems(KString("preset"), KString("name"), KString("info"), query);
    };
    EXPECT_EQ(count({}), 3);
    EXPECT_EQ(count({{"bass"}}), 2);
    EXPECT_EQ(count({{"bass", "digital"}}), 1);
    EXPECT_EQ(count({{"lead"}, {"warm"}}), 2);
    EXPECT_EQ(count({{"none"}, {}}), 3);
    EXPECT_EQ(count({{"none"}}), 0);
}

TEST(KXmlNode, PoolsServeManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int round = 0; round < 200; ++round) {
                KXmlNode root(KString("r"));
                for (int i = 0; i < 20; ++i) root.AddSubItem(KString("c"))->SetAttribute(KXmlName("a"), Int(i));
                if (root.CountSubItems(KString("c")) != 20) ADD_FAILURE();
            }
        });
    for (std::thread& t : threads) t.join();
}
