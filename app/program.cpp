#include "program.h"

#include "fatalbox.h"
#include "unit1.h"
#include "vcl/application.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Without a display Qt would abort with a backtrace; say in one line what to do instead.
bool DisplayAvailable() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// A display that is named but does not answer (no server there, no permission) surfaces only
// inside QApplication's constructor: Qt warns, then aborts with a message that blames the
// installation. While the application object is made its messages are held back; a fatal one
// is turned into one line that says what is wrong, anything else is passed on afterwards.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>* heldMessages = nullptr;
const char* programPath = "sandsynlighed";

void HoldStartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (heldMessages != nullptr)
            heldMessages->push_back({type, context.category, text});
        return;
    }
    auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return QByteArray(v != nullptr ? v : "");
    };
    const QByteArray platform = value("QT_QPA_PLATFORM");
    const QByteArray wayland = value("WAYLAND_DISPLAY");
    // Qt takes Wayland by itself only in a Wayland session; otherwise X.
    const bool onWayland =
        platform.startsWith("wayland") ||
        (platform.isEmpty() && !wayland.isEmpty() && value("XDG_SESSION_TYPE") == "wayland");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        std::fprintf(stderr,
                     "sandsynlighed: the window system \"%s\" (QT_QPA_PLATFORM) cannot be opened\n",
                     platform.constData());
    else if (onWayland)
        std::fprintf(stderr,
                     "sandsynlighed: cannot open the Wayland display \"%s\" (WAYLAND_DISPLAY): "
                     "no compositor answers there\n",
                     wayland.constData());
    else
        std::fprintf(stderr,
                     "sandsynlighed: cannot open the display \"%s\" (DISPLAY): no X server answers "
                     "there; run it on a desktop, or headless as: xvfb-run -a %s\n",
                     value("DISPLAY").constData(), programPath);
    std::_Exit(1);
}

void ReplayStartUpMessages(const std::vector<HeldMessage>& messages) {
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (previousHandler != nullptr)
            previousHandler(message.type, context, message.text);
        else
            std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
    }
}

} // namespace

int RunProgram(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "sandsynlighed: no display (DISPLAY is not set); run it on a desktop, "
                     "or headless as: xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    programPath = argv[0];
    std::vector<HeldMessage> held;
    heldMessages = &held;
    previousHandler = qInstallMessageHandler(HoldStartUpMessage);
    vcl::TApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    heldMessages = nullptr;
    ReplayStartUpMessages(held);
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
