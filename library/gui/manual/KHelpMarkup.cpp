#include "gui/manual/KHelpMarkup.h"

#include <iterator>

namespace {

struct TagStep {
    const char* tag;
    const char* output;
};

// In this order: each step sees the result of the steps before it.
constexpr TagStep kSteps[] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<module>", "<span class=\"module\">"},
    {"</module>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h3>"},
    {"</l1>", "</h3>"},
    {"<l2>", "<h2>"},
    {"</l2>", "</h2>"},
    {"<l3>", "<h2>"},
    {"</l3>", "</h2>"},
    {"<header1>", "<h3>"},
    {"</header1>", "</h3>"},
    {"<header2>", "<h2>"},
    {"</header2>", "</h2>"},
};
static_assert(std::size(kSteps) == 38);

}  // namespace

void ReplaceTagNoCase(KString& text, const KString& tag, const KString& output) {
    int32_t at = text.FindNoCase(tag, 0);
    while (at >= 0) {
        text.ReplaceRange(at, tag.Length(), output);
        at = text.FindNoCase(tag, at + output.Length());
    }
}

KString ConvertHelpMarkupToHtml(const KString& help) {
    KString text = help;
    for (const TagStep& step : kSteps)
        ReplaceTagNoCase(text, KString::FromLatin1(step.tag), KString::FromLatin1(step.output));
    return text;
}

void StripIconTags(KString& help) {
    const KString icon("<img icon");
    for (int32_t at = help.FindNoCase(icon, 0); at >= 0; at = help.FindNoCase(icon, 0)) {
        const int32_t close = help.FindChar(u'>', at);
        // Without a closing ">" the tag runs to the end of the text.
        help.Delete(at, close >= 0 ? close - at + 1 : help.Length() - at);
        int32_t next = at;
        while (next < help.Length() && help[next] <= 32) ++next;
        const char16_t c = next < help.Length() ? help[next] : u'\0';
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!keep) help.ReplaceRange(at, 0, KString("This"));
    }
}
