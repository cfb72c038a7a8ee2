#include "copymenus.h"

#include "unit1.h"
#include "vcl/statusbar.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QMenu>

namespace {

// The menu is shown without blocking, so the window stays responsive and the menu goes
// away with the next click anywhere.
void PopUp(QWidget* owner, const QPoint& globalPos, const QString& text,
           const std::function<void()>& copy) {
    auto* menu = new QMenu(owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(menu->addAction(text), &QAction::triggered, owner, copy);
    menu->popup(globalPos);
}

} // namespace

QString ReportLine(const TForm1& form) {
    QStringList parts;
    for (int i = 0; i < 3; ++i)
        parts << form.StatusBar1->PanelText(i).trimmed();
    // Tabs keep the three figures in separate cells when pasted into a spreadsheet.
    return parts.join(QLatin1Char('\t'));
}

QImage StripImage(TForm1& form) {
    const QImage& image = form.Canvas()->Image();
    const qreal ratio = image.devicePixelRatio();
    const int top = form.Panel1->geometry().bottom() + 1;
    const int bottom = form.StatusBar1->geometry().top();
    QImage strip = image.copy(0, int(top * ratio), image.width(), int((bottom - top) * ratio));
    strip.setDevicePixelRatio(ratio);
    return strip;
}

void InstallCopyMenus(TForm1& form) {
    form.StatusBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        form.StatusBar1, &QWidget::customContextMenuRequested, &form, [&form](const QPoint& pos) {
            PopUp(&form, form.StatusBar1->mapToGlobal(pos), QStringLiteral("Kopiér resultat"),
                  [&form] { QApplication::clipboard()->setText(ReportLine(form)); });
        });
    // The form itself receives the request only where no control covers it: the strip.
    form.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&form, &QWidget::customContextMenuRequested, &form,
                     [&form](const QPoint& pos) {
                         if (form.childAt(pos) != nullptr)
                             return;
                         PopUp(&form, form.mapToGlobal(pos), QStringLiteral("Kopiér billede"),
                               [&form] { QApplication::clipboard()->setImage(StripImage(form)); });
                     });
}
