// Stored multiparameters arrive in presets and host states: any tree the
// loader accepts must read into a multiparameter (or give a KException)
// with its counts and values inside their ranges, and must write again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "support/MultiParameterTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    try {
        KMemoryStream stream;
        stream.Attach(data, static_cast<std::int64_t>(size));
        root.Load(stream);
    } catch (const KException&) { return 0; }
    FakeSectionHost host(2, 2);
    host.sameRowDefault = size > 0 && (data[0] & 1) != 0;
    KMultiParameter& mp = host.Mp(0);
    try {
        mp.StoreSettings(root, KStoreContext{0u});
        mp.StoreLinks(root, KStoreContext{0u});
    } catch (const KException&) { return 0; }
    const int32_t banks = mp.GetBankCount();
    if (banks < 1 || banks > KMultiParameter::kMaxBankCount) std::abort();
    if (mp.GetBankNames().size() != static_cast<size_t>(banks)) std::abort();
    if (mp.GetEditorMode() < 0 || mp.GetEditorMode() > 32 || mp.GetValueMode() < 0 || mp.GetValueMode() > 9)
        std::abort();
    const double value = mp.Value().DoubleValue().Get();
    if (!(value >= 0.0 && value <= 1.0)) std::abort();
    for (int32_t i = 0; i < mp.GetLinkCount(); ++i)
        for (int32_t b = 0; b < MultiParameterLink::kBankCount; ++b) {
            const double v = mp.GetMultiLink(i).GetBankValue(b);
            if (!(v >= 0.0 && v <= 1.0)) std::abort();
        }
    KXmlNode out;
    try {
        mp.StoreSettings(out, KStoreContext{1u});
        mp.StoreLinks(out, KStoreContext{1u});
    } catch (const KException&) { return 0; }
    return 0;
}
