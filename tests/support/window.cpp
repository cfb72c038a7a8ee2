#include "window.h"

#include "vcl/sysutils.h"

#include <QTest>

namespace support {

std::unique_ptr<vcl::TApplication> StartApplication(int& argc, char** argv) {
    auto application = std::make_unique<vcl::TApplication>(argc, argv);
    application->Initialize();
    vcl::SetDecimalSeparator('.');
    return application;
}

bool ShowActivated(QWidget& window) {
    window.show();
    window.raise();
    // Without a window manager a shown window is not activated by itself.
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace support
