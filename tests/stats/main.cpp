#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The child of a death test re-runs this program instead of forking a copy of the running
    // one; that works under AddressSanitizer as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
