#include "application.h"

#include "dialogs.h"
#include "forms.h"

#include <QApplication>
#include <QFileInfo>

namespace vcl {

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    : qapp_(std::make_unique<QApplication>(argc, argv)) {
    Application = this;
}

TApplication::~TApplication() {
    // Widgets must go before the QApplication does.
    while (!forms_.empty())
        forms_.pop_back();
    mainForm_ = nullptr;
    qapp_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    InitFormatSettings();
    if (Title.isEmpty())
        Title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
    if (mainForm_ == nullptr)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (mainForm_ == nullptr)
        return;
    QApplication::setQuitOnLastWindowClosed(true);
    mainForm_->show();
    mainForm_->raise();
    // Without a window manager a shown window is not activated by itself.
    mainForm_->activateWindow();
    QApplication::exec();
}

void TApplication::ShowException(const std::exception& e) {
    String message = ExceptionMessage(e);
    if (!message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    ShowErrorBox(message, Title);
}

} // namespace vcl
