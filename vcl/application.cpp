#include "application.h"

#include "core/fields.h"
#include "dialogs.h"
#include "forms.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vcl {

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    : qapp_(std::make_unique<QApplication>(argc, argv)),
      qtTranslator_(std::make_unique<QTranslator>()) {
    Application = this;
}

TApplication::~TApplication() {
    // Widgets must go before the QApplication does.
    while (!forms_.empty())
        forms_.pop_back();
    mainForm_ = nullptr;
    qtTranslator_.reset();
    qapp_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    InitFormatSettings();
    LoadQtTranslations(QLocale::system());
    if (Title.isEmpty())
        Title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

bool TApplication::LoadQtTranslations(const QLocale& locale) {
    QCoreApplication::removeTranslator(qtTranslator_.get());
    // Only Qt's own catalogue: the program's texts are written in Danish in the code and have
    // no catalogue, so they read the same in every locale.
    if (!qtTranslator_->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(qtTranslator_.get());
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
    ShowErrorBox(QString::fromStdString(core::WithFullStop(ExceptionMessage(e).toStdString())),
                 Title);
}

} // namespace vcl
