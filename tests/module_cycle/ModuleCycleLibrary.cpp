// A stand-in for the plug-in library: the framework linked into a shared
// object that a test loads, drives through one plug-in lifetime and unloads,
// the way a host scans or reopens a plug-in.
#include "io/codecs/KTextCodec.h"
#include "io/module/KModule.h"

extern "C" __attribute__((visibility("default"))) int VexholtModuleCycle() {
    AcquireKModule(KString("Vexholt"));
    KModule* module = FindKModule(KString("Vexholt"));
    if (module == nullptr) return 1;
    module->AddRef();
    // Fills the codec caches: the code-page name table and one page's
    // reverse table.
    const KBuffer bytes = FindTextCodec(KString("windows-1251")).Encode(KString(u"\u0416x"), false);
    const int result = bytes.GetSize() == 2 ? 0 : 2;
    KModuleDecRef(module);
    return result;
}
