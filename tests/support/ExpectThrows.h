#pragma once
// The check that an action throws one KException: its message and its code.
#include "core/errors/KException.h"

#include <gtest/gtest.h>

namespace testsupport {

inline void ExpectThrows(auto&& action, const char* message, int code) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const KException& e) {
        EXPECT_EQ(e.Message(), message);
        EXPECT_EQ(e.Code(), code);
    }
}

}  // namespace testsupport
