#pragma once
// The common base of the C-library file streams: it holds the file name;
// every operation is the KStream default.
#include "core/text/strings/KString.h"
#include "io/streams/KStream.h"

class KFileStreamBase : public KStream {
public:
    ~KFileStreamBase() override = default;

    const KString& GetFileName() const { return fileName_; }

protected:
    KFileStreamBase() = default;
    KString fileName_;
};
