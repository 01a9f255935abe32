// Property: whatever the tree loader accepts, saved in each form, loads again
// as the same tree. Inputs are random trees in every stored form, and the
// same bytes with random damage (which must either be refused or round-trip
// as well).
#include "io/codecs/BinaryText.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "support/XmlRoundTrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

class TreeMaker {
public:
    explicit TreeMaker(std::uint32_t seed) : random_(seed) {}

    void Fill(KXmlNode& node, int depth) {
        node.SetName(Name());
        const int attributes = Below(5);
        for (int i = 0; i < attributes; ++i) node.SetAttribute(KXmlName(Name()), Value());
        if (Below(3) == 0) node.Value().Assign(Value());
        if (depth < 4) {
            const int children = Below(4);
            for (int i = 0; i < children; ++i) Fill(*node.AddSubItem(KString("x")), depth + 1);
        }
    }

    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    std::uint32_t Next() { return random_(); }

private:
    KString Name() {
        // Name characters, 8-bit ones above 127 included.
        static const char16_t kChars[] = u"abcXYZ_-.:09?&;[]\u00e9\u00ff\u00a0";
        std::u16string name;
        const int length = 1 + Below(6);
        for (int i = 0; i < length; ++i) name.push_back(kChars[Below(static_cast<int>(std::size(kChars)) - 1)]);
        if (name[0] == u'?') name[0] = u'q';
        return KString(std::u16string_view(name));
    }

    KVariant Value() {
        KVariant v;
        switch (Below(7)) {
        case 0: v.SetInt64(static_cast<std::int64_t>(Next()) << Below(33)); break;
        case 1: v.SetInt8(static_cast<std::int8_t>(Next())); break;
        case 2: v.SetDouble(static_cast<double>(Next()) / 7.0); break;
        case 3: {
            static const char16_t kChars[] = u"ab <>&\"'\n\t\r=/!\u00e9\u20ac\xD83D\xDE00 ";
            std::u16string text;
            const int length = Below(12);
            for (int i = 0; i < length; ++i) {
                const char16_t ch = kChars[Below(static_cast<int>(std::size(kChars)) - 1)];
                if (ch >= 0xD800 && ch <= 0xDFFF) {
                    text += u"\xD83D\xDE00";
                } else {
                    text.push_back(ch);
                }
            }
            v.SetText(KString(std::u16string_view(text)));
            break;
        }
        case 4: {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Below(20)));
            for (auto& b : bytes) b = static_cast<std::uint8_t>(Next());
            v.SetBinary(bytes.data(), static_cast<std::int64_t>(bytes.size()), false);
            break;
        }
        case 5: v.SetFloat(static_cast<float>(Below(1000)) / 8.0f); break;
        default: v.SetText(KString("plain")); break;
        }
        return v;
    }

    std::mt19937 random_;
};

std::vector<std::uint8_t> StreamBytes(KMemoryStream& s) {
    return std::vector<std::uint8_t>(s.GetData(), s.GetData() + s.GetSize());
}

}  // namespace

TEST(XmlRoundTrip, WhateverLoadsReloadsEqualInEveryForm) {
    int loaded = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        TreeMaker maker(seed);
        KXmlNode tree;
        maker.Fill(tree, 0);
        std::vector<std::vector<std::uint8_t>> forms;
        for (const bool compressed : {false, true}) {
            KMemoryStream kbx;
            tree.SaveKBX(kbx, compressed);
            forms.push_back(StreamBytes(kbx));
            KMemoryStream text;
            tree.WriteXML(text, compressed, seed % 2 == 0);
            forms.push_back(StreamBytes(text));
        }
        KString dollar;
        tree.SaveKBXText(dollar);
        const std::string dollarText = dollar.ToUtf8();
        forms.emplace_back(dollarText.begin(), dollarText.end());
        for (const auto& form : forms) {
            ASSERT_EQ(xmlroundtrip::Check(form.data(), form.size()), "") << "seed " << seed;
            ++loaded;
            // Damaged copies: refused or round-tripping too.
            for (int k = 0; k < 8; ++k) {
                std::vector<std::uint8_t> damaged = form;
                const int hits = 1 + maker.Below(3);
                for (int h = 0; h < hits && !damaged.empty(); ++h)
                    damaged[static_cast<std::size_t>(maker.Below(static_cast<int>(damaged.size())))] =
                        static_cast<std::uint8_t>(maker.Next());
                ASSERT_EQ(xmlroundtrip::Check(damaged.data(), damaged.size()), "")
                    << "seed " << seed << " damage " << k;
            }
        }
    }
    EXPECT_GT(loaded, 1000);
}

// The faults the property first found, kept as fixed cases: binary names
// that were markup in text, and names the binary form narrows.
TEST(XmlRoundTrip, KnownFindings) {
    const std::vector<std::string> inputs = {
        std::string("\0KBXXq=\"1\"evil\0~", 17),
        std::string("\0KBXXc/><inj\0~", 14),
        std::string("\0KBXXr\0A\xe9\0s\0~", 13),
        "<r \xC3\xA9=\"&amp;&lt;\"/>",
    };
    for (const std::string& input : inputs)
        EXPECT_EQ(xmlroundtrip::Check(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "");
}
