#include "gui/manual/KHelpMarkup.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* in;
    const char16_t* out;
};

}  // namespace

TEST(KHelpMarkup, TagsBecomeHtmlInAnyCaseAndOtherTextStays) {
    const Case cases[] = {
        {u"<NAME>Gain</Name>", u"<span class=\"name\">Gain</span>"},
        {u"Line one<p>Line two</p>", u"Line one<br />Line two"},
        {u"<l1>Title</l1><l2>Sub</l2><l3>Minor</l3>", u"<h3>Title</h3><h2>Sub</h2><h2>Minor</h2>"},
        {u"<header1>A</header1><header2>B</header2>", u"<h3>A</h3><h2>B</h2>"},
        {u"<b>bold</b> <l4>x</l4> & < <name >", u"<b>bold</b> <l4>x</l4> & < <name >"},
        {u"an unbalanced </value>", u"an unbalanced </span>"},
        {u"<shortcutnop>F1</shortcutnop><cgreen>g</cgreen>",
         u"<span class=\"shortcutnop\">F1</span><span class=\"cgreen\">g</span>"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        const KString out = ConvertHelpMarkupToHtml(KString(c.in));
        EXPECT_TRUE(out == KString(c.out)) << out;
        // Converting the output again changes nothing.
        EXPECT_TRUE(ConvertHelpMarkupToHtml(out) == out) << out;
    }
}

TEST(KHelpMarkup, IconTagsGoAndThisStandsWhereTheSentenceWouldStartSmall) {
    const Case cases[] = {
        {u"<img icon=graph> button shows the editor.", u"This button shows the editor."},
        {u"<img icon=zoomin> Plus button zooms in.", u" Plus button zooms in."},
        {u"Press <img icon=presets />", u"Press This"},
        {u"<IMG ICON=x>9 bands", u"9 bands"},
        {u"<img icon=a> opens, <img icon=b>Closes.", u"This opens, Closes."},
        // Without a closing ">" the tag takes the rest of the text, and the filter ends.
        {u"Press <img icon=graph and more text", u"Press This"},
        {u"<img icon", u"This"},
    };
    for (const Case& c : cases) {
        KString text(c.in);
        StripIconTags(text);
        EXPECT_TRUE(text == KString(c.out)) << text;
    }
}
