// Stored parameters arrive in presets and host states: any tree the loader
// accepts must read into every parameter kind, or into the value definitions
// of its child elements, or give a KException; whatever was read is a finite
// value inside its range, and the parameters store again without a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/errors/KException.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KBoolValue.h"
#include "plugin/values/numbers/KValueFloat.h"
#include "support/FuzzTreeInput.h"
#include "support/ParameterSetFixture.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckDouble(const KValueDouble& v) {
    Check(std::isfinite(v.Get()) && v.Get() >= v.GetMin() && v.Get() <= v.GetMax());
}

void CheckAll(ParameterSetFixture& set) {
    Check(set.integer.Value().Get() >= 0 && set.integer.Value().Get() <= 100);
    for (KParameterList* list : {&set.byName, &set.byIndex})
        Check(list->Value().Get() >= 0 && list->Value().Get() < list->Value().GetCount());
    for (KParameter* p : set.All()) {
        if (auto* d = dynamic_cast<KParameterDouble*>(p)) {
            CheckDouble(d->DoubleValue());
            Check(std::isfinite(d->GetProcessingValue()));
        }
        Check(std::isfinite(p->GetNormalizedValue()));
    }
}

// Definitions read from child elements: each either loads or throws.
template <class V>
void LoadDefinition(V& value, KXmlNode& node) {
    try {
        value.LoadXML(node);
    } catch (const KException&) {}
    value.Validate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    if (!testsupport::LoadFuzzTree(data, size, root)) return 0;
    // The first byte picks the naming, force and preset modes.
    const uint8_t mode = size > 0 ? data[0] : 0;
    root.SetFlags(static_cast<std::uint8_t>(mode & KXmlNode::kFlagPreset));
    KStoreContext read;
    read.flags = (mode & 2) != 0 ? 2u : 0u;
    ParameterSetFixture set;
    try {
        set.Store(root, read, (mode & 4) != 0);
        set.integer.StoreAs(root, read, "Count", 5);
        set.onOff.StoreAs(root, read, "Enable", true);
        set.gain.StoreAs(root, read, "Gain", 0.0);
        set.frequency.StoreAs(root, read, "Freq", 440.0);
    } catch (const KException&) { return 0; }
    CheckAll(set);
    KValueDouble plain(0.0, 0.0, 1.0);
    KValueInt integer(0, 0, 10);
    KValueLogDouble log(440.0, 20.0, 20000.0);
    KValueFloat single(0.0f, 0.0f, 1.0f);
    KBoolValue flag;
    for (KXmlNode* child = root.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        LoadDefinition(plain, *child);
        LoadDefinition(integer, *child);
        LoadDefinition(log, *child);
        LoadDefinition(single, *child);
        LoadDefinition(flag, *child);
        plain.Store(*child, read);
    }
    CheckDouble(plain);
    CheckDouble(log);
    Check(log.GetMin() > 0.0);
    Check(integer.Get() >= integer.GetMin() && integer.Get() <= integer.GetMax());
    Check(std::isfinite(single.Get()) && single.Get() >= single.GetMin() && single.Get() <= single.GetMax());
    KStoreContext write;
    write.flags = 1;
    KXmlNode out(KString("P"));
    set.Store(out, write, (mode & 8) != 0);
    return 0;
}
