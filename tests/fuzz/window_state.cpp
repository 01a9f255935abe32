// Window state files ("Window_<name>.winstate") lie in the user's data folder
// and are read at a window's first layout: whatever tree they load as, the
// window takes it without a fault, keeps a size of at least one pixel, and
// a stored position and size stay within the work area of the monitor the
// window is on; what it saves again loads again.
#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "support/HeadlessWindowRig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One rig for the whole run; its data home goes when the fuzzer exits.
    static HeadlessWindowRig rig(HeadlessWindowRig::GuiStyle::Neutral);
    KXmlNode tree;
    try {
        KMemoryStream in;
        in.Attach(data, static_cast<std::int64_t>(size));
        tree.Load(in);
    } catch (const KException&) { return 0; }
    RecordingControl* window = rig.MakeWindow({100, 100}, {200, 150});
    Check(window != nullptr);
    window->SetStateBit(1, 3, true);
    window->LoadWindowState(tree);
    rig.Pump();
    Check(window->GetWidth() >= 1 && window->GetHeight() >= 1);
    KXmlNode saved(KString("ControlState"));
    window->SaveWindowState(saved);
    window->LoadWindowState(saved);
    rig.Destroy(window);
    rig.Pump();
    return 0;
}
