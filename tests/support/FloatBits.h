#pragma once
// Comparing float results bit for bit. Any NaN matches any NaN: which
// operand's NaN an addition passes on (and so its sign) is the compiler's
// choice of operand order, not a property of the computation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace testsupport {

inline ::testing::AssertionResult SameFloatBits(const std::vector<float>& want, const std::vector<float>& got) {
    if (want.size() != got.size()) {
        return ::testing::AssertionFailure() << "sizes " << want.size() << " and " << got.size();
    }
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (std::isnan(want[i]) && std::isnan(got[i])) { continue; }
        if (std::memcmp(&want[i], &got[i], sizeof(float)) != 0) {
            return ::testing::AssertionFailure() << "element " << i << ": want " << want[i] << ", got " << got[i];
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
