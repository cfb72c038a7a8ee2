#include "dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <utility>

namespace vcl {

namespace {

std::function<void(QMessageBox&)>& observer() {
    static std::function<void(QMessageBox&)> instance;
    return instance;
}

int runBox(QMessageBox::Icon icon, const String& caption, const String& text) {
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
    (void)buttons; // OK is the only button set there is
    (void)helpContext;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    String caption;
    switch (type) {
    case mtWarning:
        icon = QMessageBox::Warning;
        caption = QStringLiteral("Warning");
        break;
    case mtError:
        icon = QMessageBox::Critical;
        caption = QStringLiteral("Error");
        break;
    case mtInformation:
        icon = QMessageBox::Information;
        caption = QStringLiteral("Information");
        break;
    case mtConfirmation:
        icon = QMessageBox::Question;
        caption = QStringLiteral("Confirm");
        break;
    case mtCustom:
        caption = QCoreApplication::applicationName();
        break;
    }
    return runBox(icon, caption, message);
}

void ShowErrorBox(const String& text, const String& caption) {
    runBox(QMessageBox::Critical, caption, text);
}

void SetDialogObserver(std::function<void(QMessageBox&)> newObserver) {
    observer() = std::move(newObserver);
}

} // namespace vcl
