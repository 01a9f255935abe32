#pragma once
// KMultiParameterRegistration: the plug-in's settings that decide the
// version numbers and rows with which its multiparameters enter the host
// table. The defaults are the product's.
#include <cstdint>
#include <limits>

struct KMultiParameterRegistration {
    // Multiparameters below this index are leading ones (Value version -2).
    int32_t leadingCount = std::numeric_limits<int32_t>::max();
    // Version base and the first multiparameter it applies to (0: none).
    int32_t versionBase = 0;
    int32_t firstNumbered = 0;
    bool wideVersionNumbers = false;
    // Switch time, Speed, Step count and the link value rows.
    bool extras = true;
    // The plug-in runs inside a parent (a module of the container).
    bool hasParent = false;
};
