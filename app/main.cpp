#include "fatalbox.h"
#include "unit1.h"
#include "vcl/application.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt would abort with a backtrace; say in one line what to do instead.
bool DisplayAvailable() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "sandsynlighed: no display (DISPLAY is not set); run it on a desktop, "
                     "or headless as: xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    vcl::TApplication application(argc, argv);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(SANDSYNLIGHED_APP_ID));
    try {
        vcl::Application->Initialize();
        InstallFatalErrorBox();
        vcl::Application->CreateForm(Form1);
        vcl::Application->Run();
    } catch (const vcl::Exception& e) {
        vcl::Application->ShowException(e);
    }
    return 0;
}
