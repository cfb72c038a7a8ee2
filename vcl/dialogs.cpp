#include "dialogs.h"

#include "accessibility.h"
#include "application.h"
#include "forms.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <utility>

namespace vcl {

namespace {

std::function<void(QMessageBox&)>& observer() {
    static std::function<void(QMessageBox&)> instance;
    return instance;
}

// The window a box belongs to: a box already running, else the active window, else the
// application's main form or any visible window of the program.
QWidget* DialogOwner() {
    if (QApplication::instance() == nullptr)
        return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (Application != nullptr && Application->MainForm() != nullptr &&
        Application->MainForm()->isVisible())
        return Application->MainForm();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip)
            return window;
    return nullptr;
}

// How long a box waits before it appears while a screen reader listens.
constexpr int kScreenReaderHoldMs = 300;

// A box usually opens from a key (Enter). A screen reader hears that key at the same time as
// the program does, and on a key press Orca 48 first asks which window is active: when the box
// is already up it starts to speak the box there and then cuts that speech off to echo the
// key, and it does not speak the box again when the box reports itself active, so only "OK
// button" is heard. Held back a moment, the box becomes active after the key was handled and is
// spoken whole. Only events that are not the user's input run meanwhile (the screen reader's
// questions among them); keys typed in that moment reach no window behind the box.
void holdBackForScreenReader() {
    if (!QAccessible::isActive())
        return;
    QEventLoop hold;
    QTimer::singleShot(kScreenReaderHoldMs, &hold, &QEventLoop::quit);
    hold.exec(QEventLoop::ExcludeUserInputEvents);
}

int runBox(QMessageBox::Icon icon, const String& caption, const String& text) {
    // Tied to the window it speaks for: centred over it, kept above it by the window
    // manager, and its transient on Wayland, instead of a free window in mid-screen.
    QMessageBox box(icon, caption, text, QMessageBox::Ok, DialogOwner());
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Screen readers speak a box as its title and then its text. Orca 48 takes that text from
    // the box's description and skips a loose label of fewer than three words ("Indtast
    // grænseværdi"); Orca 43 reads the loose label, and the description as well unless the label
    // is known to be that description, which Qt can say from 6.8 on (see
    // InstallAccessibleRoles). Set before the box is shown, when it is announced.
    InstallAccessibleRoles();
    box.setAccessibleDescription(text);
#endif
    holdBackForScreenReader();
    if (observer())
        observer()(box);
    box.exec();
    return mrOk;
}

} // namespace

int MessageDlg(const String& message, TMsgDlgType type, TMsgDlgBtn buttons, int helpContext) {
    (void)type;    // an error box is the only type there is
    (void)buttons; // OK is the only button set there is
    (void)helpContext;
    return runBox(QMessageBox::Critical, QStringLiteral("Error"), message);
}

void ShowErrorBox(const String& text, const String& caption) {
    runBox(QMessageBox::Critical, caption, text);
}

void SetDialogObserver(std::function<void(QMessageBox&)> newObserver) {
    observer() = std::move(newObserver);
}

} // namespace vcl
