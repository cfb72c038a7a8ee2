#include "vcl/application.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    vcl::SetDecimalSeparator('.');
    return RUN_ALL_TESTS();
}
