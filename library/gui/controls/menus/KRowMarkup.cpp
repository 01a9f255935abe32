#include "gui/controls/menus/KRowMarkup.h"

#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/keywords/LabelKeywordLists.h"
#include "io/xml/KXmlEntityTable.h"

KString BuildRowIconCell(int32_t icon) {
    if (icon < 0 || icon >= kStyleIconCount) return KString();
    return KStringFormatter::Format(KString("<img icon={0} align=center valign=center>"),
                                    KString::FromLatin1(LabelIconKeywords().Keyword(icon)));
}

KString BuildMenuRowMarkup(const KString& caption, const KString& description, int32_t icon) {
    return KStringFormatter::Format(
        KString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                "padding=3><center>{0}</center></td><td valign=center autosize=1><left><b>{1}</b><p><alpha "
                "value=128>{2}</td></tr>"),
        BuildRowIconCell(icon), EscapeXmlText(caption), description);
}

KString BuildIconRowMarkup(const KString& text, int32_t icon, bool bold) {
    KString escaped = EscapeXmlText(text);
    if (bold) escaped = KString("<b>") + escaped;
    return KStringFormatter::Format(KString("<tr padding=0 cellspaces=0 height=100%><td valign=center "
                                            "width=MaxStdIconSizeX fillalpha=50 padding=3><center>{0}</center></"
                                            "td><td valign=center><left>{1}</td></tr>"),
                                    BuildRowIconCell(icon), escaped);
}
