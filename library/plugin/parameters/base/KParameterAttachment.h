#pragma once
// An object a parameter owns and may store with itself: a continuous
// parameter's modulation settings, an on/off parameter's owned object, a group
// head's preset manager. The parameter deletes it through this interface.
class KXmlNode;
struct KStoreContext;

class KParameterAttachment {
public:
    virtual ~KParameterAttachment() = default;
    // Writes or reads the attachment's settings into the element it is given.
    virtual void Store(KXmlNode& node, const KStoreContext& context) = 0;
};
