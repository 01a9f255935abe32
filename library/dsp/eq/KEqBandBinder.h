#pragma once
// The hook through which a band EQ lets the holder of its band parameters
// (which lives above the DSP code, with the plug-in's parameter classes) point
// them at its band records: the EQ calls BindBands each time it creates or
// re-creates its band records, and ReleaseEq when it is destroyed, so the
// binder never reaches an EQ that is gone. The EQ does not own the binder.
class KEqShapeProcessor;

class KEqBandBinder {
public:
    virtual void BindBands(KEqShapeProcessor& eq) = 0;
    virtual void ReleaseEq(KEqShapeProcessor& eq) = 0;

protected:
    ~KEqBandBinder() = default;
};
