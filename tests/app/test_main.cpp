#include "../death_test_style.h"
#include "app/fatalbox.h"
#include "vcl/application.h"
#include "vcl/sysutils.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    UseThreadsafeDeathTests();
    // Where death tests fork instead (under qemu-user), the child inherits the bookkeeping of
    // Qt's thread pool but not its threads: the raster engine hands parts of a large image
    // conversion to idle workers that do not exist there, and waits for ever. Workers that end
    // as soon as they are idle leave none to inherit.
    if (std::string(GTEST_FLAG_GET(death_test_style)) == "fast")
        QThreadPool::globalInstance()->setExpiryTimeout(0);
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    // As the program does: a fatal numeric condition met after a floating-point fault in the
    // same step reports the fault.
    InstallFatalErrorBox();
    vcl::SetDecimalSeparator('.');
    return RUN_ALL_TESTS();
}
