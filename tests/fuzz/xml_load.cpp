// Feeds arbitrary bytes to the universal tree loader: every form it detects
// (KBX plain or deflated, text XML plain or deflated, "$" + base64) must
// refuse bad input with a KException, never crash or read outside the data.
// A tree that loads is written back in both forms and must load again.
#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KXmlNode node;
    try {
        KMemoryStream in;
        in.Attach(data, static_cast<std::int64_t>(size));
        node.Load(in);
    } catch (const KException&) { return 0; }
    // What loaded must save and load again in the binary forms (the text
    // form may refuse names it cannot carry, such as the empty one).
    for (bool compressed : {false, true}) {
        KMemoryStream out;
        node.SaveKBX(out, compressed);
        out.Seek(0, 0);
        KXmlNode again;
        try {
            again.Load(out);
        } catch (const KException&) { __builtin_trap(); }
        if (again.GetChildCount() != node.GetChildCount() || again.Attributes().Count() != node.Attributes().Count())
            __builtin_trap();
    }
    try {
        KMemoryStream text;
        node.WriteXML(text, false, false);
    } catch (const KException&) {}
    return 0;
}
