#include "gui/description/KGuiTypeRegistry.h"
#include "gui/description/KValueSignalGeneratorShape.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/base/KRangedValue.h"
#include "plugin/values/curves/KValueLogDouble.h"
#include "plugin/values/numbers/KValueInt.h"
#include "plugin/values/numbers/KValueList.h"
#include "support/ExpectThrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

class NamedFactory final : public KGuiElementFactory {
public:
    explicit NamedFactory(const char* name) : KGuiElementFactory(KString::FromLatin1(name)) {}
    void Create(KControl*, KXmlNode&, bool) const override {}
};

using Bucket = KGuiTypeRegistry::Bucket<KGuiElementFactory>;

Bucket MakeBucket(std::initializer_list<const char*> names) {
    Bucket bucket;
    for (const char* name : names) bucket.push_back(std::make_unique<NamedFactory>(name));
    return bucket;
}

std::vector<std::string> Names(const Bucket& bucket) {
    std::vector<std::string> names;
    for (const auto& f : bucket) names.push_back(f->GetName().ToUtf8());
    return names;
}

KXmlNode& Typed(KXmlNode& node, const char* type) {
    KVariant v;
    v.SetText(KString::FromLatin1(type));
    node.SetAttribute(KXmlName("type"), v);
    return node;
}

}  // namespace

TEST(KGuiTypeRegistry, NamesHashOneAtATimeWithAsciiCaseFoldedIntoTheirBuckets) {
    EXPECT_EQ(KGuiTypeRegistry::HashName(KString("visible")), 0x96c79d31u);
    EXPECT_EQ(KGuiTypeRegistry::HashName(KString("id")), 0x1b60404du);
    EXPECT_EQ(KGuiTypeRegistry::ElementBucketOf(KString("GRID")), 17);
    EXPECT_EQ(KGuiTypeRegistry::ValueBucketOf(KString("int")), 2);
    EXPECT_EQ(KGuiTypeRegistry::ValueBucketOf(KString("int32")), 5);
    EXPECT_EQ(KGuiTypeRegistry::ElementBucketOf(KString()), 0);
}

TEST(KGuiTypeRegistry, ElementsAreFoundInAnyAsciiCaseAndUnknownNamesAreNot) {
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    const KGuiElementFactory* grid = registry.FindElement(KString("grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(registry.FindElement(KString("GRID")), grid);
    EXPECT_EQ(registry.FindElement(KString("Grid")), grid);
    // Bucket 17 holds grid, menubar, occupyborder and repeaterbutton, sorted.
    const std::vector<std::string> bucket17 = Names(registry.ElementBucket(17));
    EXPECT_EQ(bucket17, (std::vector<std::string>{"grid", "menubar", "occupyborder", "repeaterbutton"}));
    for (const char* unknown : {"value", "", "gri", "grids", "sliders"})
        EXPECT_EQ(registry.FindElement(KString::FromLatin1(unknown)), nullptr) << unknown;
    // A non-ASCII capital is not folded by the hash.
    EXPECT_EQ(registry.FindElement(KString(u"GR\u00CDD")), nullptr);
    KXmlNode knob(KString("Knob"));
    EXPECT_NE(registry.Find(knob), nullptr);
    // The count is the buckets' entries; more classes register as they come.
    int32_t entries = 0;
    for (int32_t b = 0; b < KGuiTypeRegistry::kElementBuckets; ++b)
        entries += static_cast<int32_t>(registry.ElementBucket(b).size());
    EXPECT_EQ(registry.ElementCount(), entries);
    EXPECT_GE(registry.ElementCount(), 16);
    int32_t values = 0;
    for (int32_t b = 0; b < KGuiTypeRegistry::kValueBuckets; ++b)
        values += static_cast<int32_t>(registry.ValueBucket(b).size());
    EXPECT_EQ(registry.ValueCount(), values);
    EXPECT_GE(registry.ValueCount(), 7);
}

TEST(KGuiTypeRegistry, ValuesAreMadeByTheirTypeAndATypelessValueIsRefused) {
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    for (const char* type : {"int", "INT32"}) {
        KXmlNode node(KString("value"));
        auto value = registry.CreateValue(Typed(node, type));
        EXPECT_NE(dynamic_cast<KValueInt*>(value.get()), nullptr) << type;
    }
    KXmlNode frequency(KString("value"));
    auto value = registry.CreateValue(Typed(frequency, "Frequency"));
    auto* log = dynamic_cast<KValueLogDouble*>(value.get());
    ASSERT_NE(log, nullptr);
    EXPECT_DOUBLE_EQ(log->GetMin(), 20.0);
    EXPECT_DOUBLE_EQ(log->GetMax(), 20000.0);
    KXmlNode shape(KString("value"));
    auto shapeValue = registry.CreateValue(Typed(shape, "signalgeneratorshape"));
    auto* stepped = dynamic_cast<KValueSignalGeneratorShape*>(shapeValue.get());
    ASSERT_NE(stepped, nullptr);
    EXPECT_DOUBLE_EQ(stepped->GetMin(), 0.0);
    EXPECT_DOUBLE_EQ(stepped->GetMax(), 15.0);
    EXPECT_DOUBLE_EQ(stepped->GetDefault(), 5.0);
    EXPECT_DOUBLE_EQ(stepped->GetStep(), 0.01);
    // Its text names the waveform it stands on, not a number.
    EXPECT_EQ(stepped->GetText().ToUtf8(), "Sine");
    KXmlNode unknown(KString("value"));
    EXPECT_EQ(registry.CreateValue(Typed(unknown, "nosuchtype")), nullptr);
    // A range that cannot hold is refused, whatever kind of number it is.
    KXmlNode inverted(KString("value"));
    KVariant five;
    five.SetText(KString("5"));
    inverted.SetAttribute(KXmlName("min"), five);
    five.SetText(KString("1"));
    inverted.SetAttribute(KXmlName("max"), five);
    testsupport::ExpectThrows([&] { registry.CreateValue(Typed(inverted, "int")); },
                              "The value range must have its minimum at most its maximum.", KException::InvalidData);
    KXmlNode untyped(KString("value"));
    testsupport::ExpectThrows([&] { registry.CreateValue(untyped); }, "Could not find required attribute (type).",
                              KException::General);
}

// Each variable type's class, range and default as its text, and what the
// node's attributes make of it.
TEST(KGuiTypeRegistry, EveryVariableTypeStartsAtItsOwnDefaultAndReadsTheNode) {
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, const char*>> attributes;
        const char* text;
    };
    const Case cases[] = {
        {"int64", {{"max", "9000000000"}, {"value", "8999999999"}}, "8999999999"},
        {"int64", {{"min", "-9223372036854775808"}, {"value", "-99999999999999999999"}}, "-9223372036854775808"},
        {"int16", {{"max", "32767"}, {"value", "40000"}}, "32767"},
        {"int16", {}, "0"},
        {"frequencylog", {}, "440.0 Hz"},
        {"frequencylinear", {}, "1000 Hz"},
        {"frequencylinear", {{"value", "250"}}, "250.0 Hz"},
        {"volume", {}, "0.00 dB"},
        {"volume", {{"value", "0.5"}}, "-6.02 dB"},
        {"timems", {}, "1000 ms"},
        {"pitch", {}, "0.00"},
        {"pitch", {{"value", "0.25"}}, "+0.25"},
        {"stdicon", {{"value", "snapvertical"}}, "snapvertical"},
        {"stdbitmap", {{"value", "Question"}}, "question"},
        {"stdcursor", {{"value", "arrowud"}}, "arrowud"},
        {"stdcursor", {{"value", "nosuchcursor"}}, "arrow"},
        {"stdfont", {{"value", "large2"}}, "large2"},
        {"stdcolor", {}, "shape"},
        {"horizontalobjectlayout", {}, "Center"},
        {"verticalobjectlayout", {{"value", "bottom"}}, "Bottom"},
        {"controltype", {}, "window"},
        {"controltype", {{"value", "progressbar"}}, "progressbar"},
        {"captiontype", {{"value", "LARGE"}}, "large"},
        {"modalvalue", {{"value", "cancel"}}, "cancel"},
        {"checkboxstate", {{"value", "grayed"}}, "grayed"},
    };
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    for (const Case& c : cases) {
        KXmlNode node(KString("value"));
        for (const auto& [name, text] : c.attributes) {
            KVariant v;
            v.SetText(KString::FromLatin1(text));
            node.SetAttribute(KXmlName(KString::FromLatin1(name)), v);
        }
        std::unique_ptr<KValue> value = registry.CreateValue(Typed(node, c.type));
        auto* ranged = dynamic_cast<KRangedValue*>(value.get());
        ASSERT_NE(ranged, nullptr) << c.type;
        EXPECT_EQ(ranged->GetText().ToUtf8(), c.text) << c.type;
    }
    // The pitch's knob arc starts from 0 in any range.
    KXmlNode pitch(KString("value"));
    KVariant v;
    v.SetText(KString("-3"));
    pitch.SetAttribute(KXmlName("min"), v);
    auto signedValue = registry.CreateValue(Typed(pitch, "pitch"));
    EXPECT_DOUBLE_EQ(dynamic_cast<KRangedValue*>(signedValue.get())->GetCenterNormalized(), 0.75);
    // The fullest bucket, sorted.
    std::vector<std::string> bucket2;
    for (const auto& f : registry.ValueBucket(2)) bucket2.push_back(f->GetName().ToUtf8());
    EXPECT_EQ(bucket2, (std::vector<std::string>{"captiontype", "frequencylinear", "int", "language", "percents",
                                                 "stdcursor", "volume"}));
}

TEST(KGuiTypeRegistry, AddKeepsABucketSortedAndPutsAnEqualNameInFront) {
    Bucket bucket = MakeBucket({"corner", "top"});
    EXPECT_EQ(KGuiTypeRegistry::Add(bucket, std::unique_ptr<KGuiElementFactory>(new NamedFactory("Grid"))), 1);
    EXPECT_EQ(Names(bucket), (std::vector<std::string>{"corner", "Grid", "top"}));
    auto equal = std::unique_ptr<KGuiElementFactory>(new NamedFactory("TOP"));
    const KGuiElementFactory* added = equal.get();
    EXPECT_EQ(KGuiTypeRegistry::Add(bucket, std::move(equal)), 2);
    EXPECT_EQ(bucket[2].get(), added);
    // Eight entries: a later name is appended, an earlier one found by halving.
    Bucket eight = MakeBucket({"a", "b", "c", "d", "e", "f", "g", "h"});
    EXPECT_EQ(KGuiTypeRegistry::Add(eight, std::unique_ptr<KGuiElementFactory>(new NamedFactory("z"))), 8);
    EXPECT_EQ(KGuiTypeRegistry::Add(eight, std::unique_ptr<KGuiElementFactory>(new NamedFactory("cc"))), 3);
    EXPECT_EQ(Names(eight), (std::vector<std::string>{"a", "b", "c", "cc", "d", "e", "f", "g", "h", "z"}));
    const Bucket two = MakeBucket({"a", "c"});
    EXPECT_EQ(KGuiTypeRegistry::FindInsertPosition(0, 1, two, KString("b"), true), 1);
    EXPECT_EQ(KGuiTypeRegistry::FindInsertPosition(0, 1, two, KString("b"), false), 0);
    EXPECT_EQ(KGuiTypeRegistry::FindInsertPosition(1, 0, two, KString("b"), true), -1);
}

TEST(KGuiTypeRegistry, ThreadsAskingAtOnceShareOneRegistry) {
    std::vector<const KGuiTypeRegistry*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] {
            seen[i] = &GetGuiTypeRegistry();
            EXPECT_NE(seen[i]->FindElement(KString("button")), nullptr);
        });
    for (std::thread& t : threads) t.join();
    for (const KGuiTypeRegistry* r : seen) EXPECT_EQ(r, seen[0]);
}

// "language" and "country" list the ISO 639-1 languages and ISO 3166-1
// countries by name; a "value" names its item, an unknown name the first.
TEST(KGuiTypeRegistry, LanguageAndCountryListTheIsoItems) {
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    struct Case {
        const char* type;
        const char* value;
        const char* shown;
        int32_t atLeast;
    };
    for (const Case c : {Case{"language", "German", "German", 180}, Case{"Country", "germany", "Germany", 240}}) {
        KXmlNode node(KString("value"));
        KVariant v;
        v.SetText(KString::FromLatin1(c.value));
        node.SetAttribute(KXmlName("value"), v);
        auto value = registry.CreateValue(Typed(node, c.type));
        auto* list = dynamic_cast<KValueList*>(value.get());
        ASSERT_NE(list, nullptr) << c.type;
        EXPECT_GE(list->GetCount(), c.atLeast) << c.type;
        EXPECT_EQ(list->GetText().ToUtf8(), c.shown) << c.type;
        EXPECT_EQ(list->GetDefault(), list->Get());
        KXmlNode unknown(KString("value"));
        v.SetText(KString("Atlantis"));
        unknown.SetAttribute(KXmlName("value"), v);
        auto other = registry.CreateValue(Typed(unknown, c.type));
        EXPECT_EQ(dynamic_cast<KValueList*>(other.get())->Get(), 0) << c.type;
    }
}
// The element table holds the description language's names: layouts and
// controls, and the scroller's inner container; the editors add their two
// when they are installed. The image control types of the editor
// definition's "control" element are no elements of their own.
TEST(KGuiTypeRegistry, TheElementTableHoldsTheLanguagesNames) {
    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    std::vector<std::string> names;
    for (int32_t b = 0; b < KGuiTypeRegistry::kElementBuckets; ++b)
        for (const auto& f : registry.ElementBucket(b)) names.push_back(f->GetName().ToUtf8());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {"ScrollerContainer",
                                               "bottom",
                                               "button",
                                               "checkbox",
                                               "coloreditor",
                                               "colorselectbutton",
                                               "comboedit",
                                               "container",
                                               "control",
                                               "corner",
                                               "directorytree",
                                               "display",
                                               "edit",
                                               "editor",
                                               "filelistbox",
                                               "fileselector",
                                               "grid",
                                               "horizontal",
                                               "knob",
                                               "label",
                                               "left",
                                               "listbox",
                                               "menubar",
                                               "multilineedit",
                                               "multilinestatic",
                                               "occupyborder",
                                               "overlay",
                                               "panel",
                                               "progressbar",
                                               "repeaterbutton",
                                               "right",
                                               "rotator",
                                               "scrollbar",
                                               "selector",
                                               "splitter",
                                               "static",
                                               "switcher",
                                               "tabset",
                                               "top",
                                               "tracker",
                                               "treecontrol",
                                               "valuebutton",
                                               "vector2deditor",
                                               "vertical",
                                               "vtracker",
                                               "zoomer"};
    EXPECT_EQ(names, expected);
    for (const char* type : {"imageknob", "switch", "slider", "xypad", "needle", "set"})
        EXPECT_EQ(registry.FindElement(KString::FromLatin1(type)), nullptr) << type;
}
