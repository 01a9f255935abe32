// Feeds arbitrary bytes to the universal tree loader: every form it detects
// (KBX plain or deflated, text XML plain or deflated, "$" + base64) must
// refuse bad input with a KException, never crash or read outside the data.
// A tree that loads is saved in every form and must load again as the same
// tree (support/XmlRoundTrip.h says what "the same" means for each form).
#include "support/XmlRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string finding = xmlroundtrip::Check(data, size);
    if (!finding.empty()) {
        std::fprintf(stderr, "round trip: %s\n", finding.c_str());
        __builtin_trap();
    }
    return 0;
}
