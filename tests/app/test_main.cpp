#include "app/fatalbox.h"
#include "vcl/application.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A death test re-runs the program rather than forking a process that holds Qt's threads.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    // As the program does: a fatal numeric condition met after a floating-point fault in the
    // same step reports the fault.
    InstallFatalErrorBox();
    vcl::SetDecimalSeparator('.');
    return RUN_ALL_TESTS();
}
