#include "dialogs.h"

#include "fpu.h"

#include <QMessageBox>

#include <utility>

namespace vcl {

namespace {

std::function<void(QMessageBox&)>& observer() {
    static std::function<void(QMessageBox&)> instance;
    return instance;
}

int runBox(QMessageBox::Icon icon, const String& caption, const String& text) {
    // Qt does not expect floating-point traps; a box may be shown from a step that was left
    // by other means than RunTrapped's return.
    RestoreDefaultFpu();
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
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
