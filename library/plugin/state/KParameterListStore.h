#pragma once
// The parameter store of a plug-in's own list: the short-name marker, then
// the parameters in list order. A store may append parameters to the list,
// so the list is read again after each one. Marking the plug-in's parameters
// changed after a read is the caller's part.
#include "io/xml/KXmlNode.h"

#include <vector>

class KParameter;

// Every persistent parameter of the list.
void StoreParameterList(const std::vector<KParameter*>& list, KXmlNode& node, const KStoreContext& context);

// The parameters of one group: the group head and those after it up to the
// next section boundary (a separator, or a group that is not nested). False
// when the group is not in the list (only the "#" marker is written).
bool StoreParameterSection(const std::vector<KParameter*>& list, KParameter& group, KXmlNode& node,
                           const KStoreContext& context);
