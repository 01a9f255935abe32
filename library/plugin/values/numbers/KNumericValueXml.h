#pragma once
// The description reader the number value classes share
// (KNumericValueOf::LoadNumberXML); included by their sources alone, so the
// value headers stay free of the XML node.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/numbers/KNumericValueOf.h"

template <typename T>
template <typename Read, typename Check>
void KNumericValueOf<T>::LoadNumberXML(KXmlNode& node, Read read, Check check, bool incrementsLast) {
    LoadId(node);
    T min = min_, max = max_;
    if (node.HasAttribute("min")) min = read(node);
    if (node.HasAttribute("max")) max = read(node);
    check(min, max, KException::InvalidData);
    min_ = min;
    max_ = max;
    const bool hasDefault = node.HasAttribute("default");
    if (hasDefault) {
        default_ = read(node);
        Set(default_);
    }
    if (node.HasAttribute("value")) {
        Set(read(node));
        if (!hasDefault) default_ = Get();
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(default_)) default_ = min_;
    }
    if (incrementsLast) RangeChanged();
    if (node.HasAttribute("inc")) inc_ = incrementsLast ? std::max<T>(read(node), T{1}) : read(node);
    if (node.HasAttribute("maxinc"))
        maxInc_ = read(node);
    else
        maxInc_ = std::max(maxInc_, inc_);
    if (node.HasAttribute("format")) {
        KString format;
        node.GetAttribute().GetText(format);
        format_ = format;
    }
    if (!incrementsLast) RangeChanged();
}
