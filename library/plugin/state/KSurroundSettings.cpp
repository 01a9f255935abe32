#include "plugin/state/KSurroundSettings.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "plugin/state/KStoreAttributes.h"

#include <algorithm>

void StoreSurroundSettings(KXmlNode& node, const KStoreContext& context, KSurroundSettings& surround,
                           std::vector<double>& gains) {
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(gains.size()), KSurroundSettings::kMaxChannels);
    const KXmlName enableKey{KString("SurroundChannelsEnable")};
    if (context.IsStoring()) {
        KString text;
        bool someOff = false;
        for (int32_t c = 0; c < count; ++c) {
            someOff = someOff || surround.channelEnabled[c] == 0;
            text.AppendChar(surround.channelEnabled[c] != 0 ? u'1' : u'0');
        }
        if (someOff) {
            KVariant v;
            v.SetText(text);
            node.SetAttribute(enableKey, v);
        }
    } else if (node.HasAttribute(enableKey)) {
        const KString text = node.GetAttribute().GetString();
        for (int32_t c = 0; c < count && c < text.Length(); ++c) surround.channelEnabled[c] = text[c] != u'0' ? 1 : 0;
    } else {
        for (int32_t c = 0; c < count; ++c) surround.channelEnabled[c] = 1;
    }
    StoreIntAttribute(node, context, "AmbisonicsOrder", surround.ambisonicsOrder, 0);
    StoreIntAttribute(node, context, "AmbisonicsCustomChannels", surround.customChannels, 10);
    KXmlNode* volumes = node.GetOrAddSubItem(KString("SurroundVolume"));
    StoreDoubleAttributes(*volumes, context, gains, "Channel", 0, 1.0);
    if (volumes->Attributes().Count() == 0 && volumes->GetChildCount() == 0) volumes->Delete();
}
