// The one GoogleTest entry of the test programs. Built twice: plain for the numeric unit's
// tests, and with the class library's application object for everything that shows a widget.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifdef TEST_MAIN_WITH_APPLICATION
#include "support/window.h"

#include <QThreadPool>
#endif

int main(int argc, char** argv) {
    // A death test's child re-runs this program instead of forking a copy of the running one:
    // that works under AddressSanitizer and with Qt's threads. GTEST_DEATH_TEST_STYLE (or
    // --gtest_death_test_style) still decides where it is set, as a run under qemu-user
    // needs "fast".
    if (std::getenv("GTEST_DEATH_TEST_STYLE") == nullptr)
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
#ifdef TEST_MAIN_WITH_APPLICATION
    // Where death tests fork instead, the child inherits the bookkeeping of Qt's thread pool but
    // not its threads: the raster engine hands parts of a large image conversion to idle workers
    // that do not exist there, and waits for ever. Workers that end as soon as they are idle
    // leave none to inherit. Newer Qt (6.8) paints with a pool of its own that this does not
    // reach, so a death test that forks keeps its child from painting.
    if (std::string(GTEST_FLAG_GET(death_test_style)) == "fast")
        QThreadPool::globalInstance()->setExpiryTimeout(0);
    const auto application = support::StartApplication(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
