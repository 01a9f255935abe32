#include "io/KLineReader.h"

#include "core/KException.h"
#include "io/KStream.h"

KString LoadLine(KStream& stream)
{
    KString line;
    if (!stream.ReadTextLine(line)) throw KException("Could not load a line from stream.", KException::InvalidData);
    return line;
}
