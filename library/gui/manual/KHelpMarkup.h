#pragma once
// Help texts in the rich-text markup made fit for an HTML page.
#include "core/text/strings/KString.h"

// The semantic tags ("<name>", "<control>", "<value>" ...) become span
// elements of the same class, "<p>" a line break ("</p>" goes), the level
// and header tags HTML headings (level 1 "<h3>", levels 2 and 3 "<h2>").
// Tags match in any letter case; nothing else is touched or escaped.
KString ConvertHelpMarkupToHtml(const KString& help);

// Removes every inline icon tag (from "<img icon" through the next ">"); where
// the text after it does not start with a capital letter or a digit, "This"
// takes the icon's place. A tag without a closing ">" takes the rest of the
// text with it.
void StripIconTags(KString& help);

// Replaces every occurrence of tag (ASCII case ignored) by output, searching
// on behind each inserted text.
void ReplaceTagNoCase(KString& text, const KString& tag, const KString& output);
