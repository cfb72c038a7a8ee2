/*
 * Sets the death test style, then lets GoogleTest parse arguments and run everything.
 */
#include "../death_test_style.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    UseThreadsafeDeathTests();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
