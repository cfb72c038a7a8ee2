#include "dialogs.h"

#include "accessibility.h"
#include "application.h"
#include "forms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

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
