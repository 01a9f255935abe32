// The class the Vexholt.vst3 bundle's factory offers.
#include "hosts/vst3/entry/KVst3BundleEntry.h"
#include "plugin/product/exports/VexholtVst3Class.h"

namespace {

constexpr KVst3ClassDescription kDescription = {kTarnwickVendor, kTarnwickUrl, kTarnwickEmail,
                                                kVexholtClassId, kVexholtName, kVexholtSubCategories,
                                                kVexholtVersion, kVexholtName, kVexholtCategory};

}  // namespace

const KVst3ClassDescription& KVst3BundleDescription() { return kDescription; }
