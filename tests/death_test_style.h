// How the test programs run death tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// The child of a death test re-runs the program ("threadsafe") rather than forking a copy of the
// running one, which may hold Qt's threads; that works under AddressSanitizer as well. A style
// named in GTEST_DEATH_TEST_STYLE wins: under qemu-user a program cannot start itself again (the
// host kernel does not run arm64 programs), so the arm64 run forks instead.
inline void UseThreadsafeDeathTests() {
    if (std::getenv("GTEST_DEATH_TEST_STYLE") == nullptr)
        GTEST_FLAG_SET(death_test_style, "threadsafe");
}
