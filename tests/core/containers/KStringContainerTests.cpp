#include "core/containers/KHashMap.h"
#include "core/containers/KStringMap.h"
#include "core/errors/KException.h"
#include "core/text/comparison/KStringOrder.h"
#include "core/text/strings/KStringArray.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
std::vector<std::string> Texts(const KStringArray& array) {
    std::vector<std::string> out;
    for (const KString& s : array) out.push_back(s.ToUtf8());
    return out;
}

KStringArray Make(std::initializer_list<const char16_t*> texts) {
    KStringArray array;
    for (const char16_t* t : texts) array.Add(KString(t));
    return array;
}

struct Value {
    static int live;
    int n;
    explicit Value(int v) : n(v) { ++live; }
    ~Value() { --live; }
};
int Value::live = 0;
}  // namespace

TEST(KStringArray, SortIsStableWithoutRegardToCaseOrNumbers) {
    KStringArray a = Make({u"b", u"A", u"a", u"\u00C1"});
    a.Sort();
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"A", "a", "\u00C1", "b"}));

    KStringArray presets;
    presets.Add(KString("Preset 9"));  // borrowed 8-bit and UTF-16 elements mixed
    presets.Add(KString(u"Preset 10"));
    presets.Sort();
    EXPECT_EQ(Texts(presets), (std::vector<std::string>{"Preset 10", "Preset 9"}));
    presets.SortBy(&kcontainer::CompareStringsNatural);
    EXPECT_EQ(Texts(presets), (std::vector<std::string>{"Preset 9", "Preset 10"}));
}

TEST(KStringArray, LargeSortUsesHeapScratchAndKeepsEveryString) {
    KStringArray a;
    for (int i = 0; i < 1000; ++i) a.Add(KString::FromInteger((i * 7919) % 1000, 10, 4, u'0'));
    a.Sort();
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(a[i] == KString::FromInteger(i, 10, 4, u'0'));
}

TEST(KStringArray, InsertSortedAndFind) {
    KStringArray a;
    for (const char16_t* t :
         {u"delta", u"Alpha", u"charlie", u"Bravo", u"echo", u"foxtrot", u"golf", u"hotel", u"india", u"BRAVO"})
        a.InsertSorted(KString(t));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"Alpha", "BRAVO", "Bravo", "charlie", "delta", "echo", "foxtrot",
                                                  "golf", "hotel", "india"}));
    EXPECT_GE(a.FindSorted(KString("GOLF")), 0);
    EXPECT_EQ(a.FindSorted(KString("zulu")), -1);
    EXPECT_EQ(a.IndexOfNoCase(KString("ECHO")), 5);
}

TEST(KStringArray, EqualTextsGoInFrontAndLongArraysAppendALargerText) {
    KStringArray few = Make({u"a", u"B", u"c"});
    EXPECT_EQ(few.InsertSorted(KString("b")), 1);
    EXPECT_EQ(Texts(few), (std::vector<std::string>{"a", "b", "B", "c"}));
    KStringArray eight = Make({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"});
    EXPECT_EQ(eight.InsertSorted(KString("x")), 8);
    EXPECT_EQ(eight.InsertSorted(KString("cc")), 3);
}

TEST(KStringArray, FindInsertPositionAnswersTheBoundOfAOneEntryRange) {
    const KStringArray a = Make({u"a", u"c", u"e", u"g"});
    struct Case {
        int32_t low, high;
        const char* text;
        bool afterEqual;
        int32_t position;
    };
    for (const Case& c :
         {Case{0, 1, "b", true, 1}, Case{0, 1, "b", false, 0}, Case{2, 2, "z", true, 2}, Case{3, 3, "a", false, 3},
          Case{1, 0, "b", true, -1}, Case{0, 3, "C", true, 1}, Case{0, 3, "f", true, 3}, Case{0, 3, "0", true, 0}})
        EXPECT_EQ(a.FindInsertPosition(c.low, c.high, KString::FromLatin1(c.text), c.afterEqual), c.position)
            << c.low << ".." << c.high << " " << c.text;
}

TEST(KStringArray, RemoveReleasesAndChecksIndex) {
    KStringArray a = Make({u"one", u"a text longer than sixty units, so that it lives in a shared heap block"});
    KString keep = a[1];
    EXPECT_EQ(keep.ShareCount(), 2);
    a.RemoveAt(1);
    EXPECT_EQ(keep.ShareCount(), 1);
    EXPECT_THROW(a.RemoveAt(1), KException);
    EXPECT_EQ(a.Count(), 1);
    a.Clear();
    EXPECT_EQ(a.Capacity(), 0);
}

TEST(KStringArray, TruncateReleasesTheDroppedTextsUnlessKept) {
    const char16_t* const longText = u"a text longer than sixty units, so that it lives in a shared heap block";
    KStringArray a = Make({u"one", u"two", longText, longText, longText});
    const KString held = a[2];
    a.Truncate(6);  // more than there are: nothing
    EXPECT_EQ(a.Count(), 5);
    a.Truncate(3);
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a.Capacity(), 4);  // above 2: the next power of two
    EXPECT_EQ(held.ShareCount(), 2);
    // Kept: the caller has taken the element's bytes over and releases it.
    alignas(KString) unsigned char taken[sizeof(KString)];
    std::memcpy(taken, static_cast<void*>(&a[2]), sizeof(KString));
    a.Truncate(2, true);
    EXPECT_EQ(held.ShareCount(), 2);
    std::destroy_at(reinterpret_cast<KString*>(taken));
    EXPECT_EQ(held.ShareCount(), 1);
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"one", "two"}));
    a.Truncate(-1);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Data(), nullptr);
}

TEST(KStringArray, SplitAndSplitWords) {
    struct Case {
        const char16_t* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {u"a,b", {"a", "b"}}, {u",a", {"", "a"}}, {u"a,,b", {"a", "", "b"}}, {u"a,", {"a"}}, {u"a,,", {"a", ""}},
        {u",", {""}},         {u"", {}},
    };
    for (const Case& c : cases) {
        KStringArray pieces;
        Split(KString(c.text), u',', pieces);
        EXPECT_EQ(Texts(pieces), c.pieces) << KString(c.text).ToUtf8();
    }
    KStringArray words;
    SplitWords(KString("gain  ratio\tknee"), words);
    EXPECT_EQ(Texts(words), (std::vector<std::string>{"gain", "", "ratio", "knee"}));
}

TEST(KStringArray, Concatenate) {
    KString joined(u"old");
    KStringArray().Concatenate(joined);
    EXPECT_TRUE(joined.IsEmpty());
    KStringArray a = Make({u"Ab", u"\u00E9", u"", u"cd"});
    a.Add(KString("ef"));
    a.Concatenate(joined);
    EXPECT_TRUE(joined == u"Ab\u00E9cdef");
}

TEST(KHashMap, KeysIgnoreCaseAndBucketsStayThirtyTwo) {
    KHashMap<Value> map;
    {
        testsupport::AllocationCounter counter;
        EXPECT_EQ(map.Get(KString("Gain")), nullptr);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    EXPECT_EQ(map.BucketCount(), 0);
    Value::live = 0;
    Value* gain = new Value(1);
    map.Set(KString("Gain"), gain);
    EXPECT_EQ(map.Get(KString("GAIN")), gain);
    EXPECT_EQ(map.Get(KString(u"gain")), gain);
    map.Set(KString("gain"), new Value(2));  // Set does not look: two entries
    EXPECT_EQ(map.ItemCount(), 2);
    EXPECT_TRUE(map.Remove(KString("GAIN")));
    EXPECT_EQ(Value::live, 1);
    EXPECT_TRUE(map.Remove(KString("Gain"), true));  // detached: still alive
    EXPECT_FALSE(map.Remove(KString("Gain")));
    EXPECT_EQ(Value::live, 1);
    EXPECT_EQ(map.Get(KString("Gain")), nullptr);
    delete gain;

    for (int i = 0; i < 1000; ++i) map.Set(KString::FromInteger(i), new Value(i));
    EXPECT_EQ(map.BucketCount(), 32);
    EXPECT_EQ(map.ItemCount(), 1000);
    for (int i = 0; i < 1000; i += 37) {
        Value* v = map.Get(KString::FromInteger(i));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->n, i);
    }
    map.Clear();
    EXPECT_EQ(Value::live, 0);
    EXPECT_EQ(map.BucketCount(), 0);
    EXPECT_EQ(map.ItemCount(), 0);
}

TEST(KHashMap, ClearingUnownedValuesLeavesThemAlive) {
    Value::live = 0;
    Value a(1), b(2);
    KHashMap<Value, false> registry;
    registry.Set(KString("a"), &a);
    registry.Set(KString("b"), &b);
    for (int i = 0; i < 40; ++i) registry.Set(KString("b"), &b);  // one bucket beyond its inline room
    EXPECT_TRUE(registry.Remove(KString("b")));
    registry.Clear(false, true);
    EXPECT_EQ(Value::live, 2);
    EXPECT_EQ(a.n + b.n, 3);
    EXPECT_EQ(registry.BucketCount(), 0);
    EXPECT_EQ(registry.Get(KString("a")), nullptr);
    registry.Set(KString("a"), &a);  // the buckets come back
    EXPECT_EQ(registry.Get(KString("A")), &a);
}

TEST(KStringMap, ValuesAreTexts) {
    KStringMap map;
    map.Insert(KString("Mode"), KString(u"Stereo"));
    KString* value = map.Get(KString("MODE"));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(*value == "Stereo");
    EXPECT_EQ(map.Get(KString("Other")), nullptr);
    for (int i = 0; i < 64; ++i) map.Insert(KString::FromInteger(i), KString::FromInteger(i * 2));
    for (int b = 0; b < map.BucketCount(); ++b) map.ClearBuckets(b);
    EXPECT_EQ(map.ItemCount(), 0);
    EXPECT_EQ(map.Get(KString("Mode")), nullptr);
}
