#include "copymenus.h"

#include "unit1.h"
#include "vcl/statusbar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QMenu>
#include <QMimeData>

namespace {

// The menu is shown without blocking, so the window stays responsive and the menu goes
// away with the next click anywhere.
void PopUp(QWidget* owner, const QPoint& globalPos, QAction* action) {
    auto* menu = new QMenu(owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(action);
    menu->popup(globalPos);
}

QAction* WindowCommand(TForm1& form, const QString& text, const QKeySequence& shortcut,
                       const std::function<void()>& run) {
    auto* action = new QAction(text, &form);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // Some platform themes hide shortcuts in context menus; these menus are where the
    // shortcuts are learnt.
    action->setShortcutVisibleInContextMenu(true);
    QObject::connect(action, &QAction::triggered, &form, run);
    form.addAction(action);
    return action;
}

struct Figure {
    QString label;
    QString value;
};

// The three panels as label and figure; empty while they carry the start-up notice.
QList<Figure> ReportFigures(const TForm1& form) {
    QList<Figure> figures;
    for (int i = 0; i < 3; ++i) {
        const QString text = form.StatusBar1->PanelText(i);
        const int colon = text.indexOf(QLatin1Char(':'));
        const QString label = text.left(colon).trimmed();
        if (colon < 0 || (label != QLatin1String("<") && label != QLatin1String("2*") &&
                          label != QLatin1String("=") && label != QLatin1String(">")))
            return {};
        figures.push_back({label, text.mid(colon + 1).trimmed()});
    }
    return figures;
}

void CopyReport(const TForm1& form) {
    const QList<Figure> figures = ReportFigures(form);
    if (figures.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setText(ReportLine(form));
    data->setHtml(ReportTable(form));
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

QString ReportLine(const TForm1& form) {
    QStringList values;
    for (const Figure& figure : ReportFigures(form))
        values << figure.value;
    // Bare figures with the decimal separator shown: a spreadsheet in the same locale reads
    // them as numbers, the tabs keep them in separate cells.
    return values.join(QLatin1Char('\t'));
}

QString ReportTable(const TForm1& form) {
    const QList<Figure> figures = ReportFigures(form);
    if (figures.isEmpty())
        return QString();
    QString head, body;
    for (const Figure& figure : figures) {
        head += QStringLiteral("<th>%1</th>").arg(figure.label.toHtmlEscaped());
        body += QStringLiteral("<td>%1</td>").arg(figure.value.toHtmlEscaped());
    }
    return QStringLiteral("<table><tr>%1</tr><tr>%2</tr></table>").arg(head, body);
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
    QAction* copyReport = WindowCommand(form, QStringLiteral("Kopiér resultat"), CopyReportShortcut,
                                        [&form] { CopyReport(form); });
    QAction* copyPicture =
        WindowCommand(form, QStringLiteral("Kopiér billede"), CopyPictureShortcut,
                      [&form] { QApplication::clipboard()->setImage(StripImage(form)); });

    form.StatusBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(form.StatusBar1, &QWidget::customContextMenuRequested, &form,
                     [&form, copyReport](const QPoint& pos) {
                         PopUp(&form, form.StatusBar1->mapToGlobal(pos), copyReport);
                     });
    // The form itself receives the request only where no control covers it: the strip.
    form.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&form, &QWidget::customContextMenuRequested, &form,
                     [&form, copyPicture](const QPoint& pos) {
                         if (form.childAt(pos) != nullptr)
                             return;
                         PopUp(&form, form.mapToGlobal(pos), copyPicture);
                     });
}
