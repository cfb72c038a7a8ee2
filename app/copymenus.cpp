/*
 * Builds three commands as actions that the form owns and offers them on right-click menus for the
 * status bar, the strip and the threshold field. The same action objects serve the shortcuts and
 * the menus, so a command has one handler whichever way it is started. The copy commands read the
 * form's last result or picture when they run; the third hands over to the form's click handler.
 */
#include "copymenus.h"

#include "core/report.h"
#include "criticalvaluedialog.h"
#include "unit1.h"
#include "vcl/statusbar.h"
#include "vcl/sysutils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QMenu>
#include <QMimeData>

namespace {

// The menu is shown without blocking, so the window stays responsive and the menu goes
// away with the next click anywhere. The actions go after what the menu already holds.
void PopUp(QMenu* menu, const QPoint& globalPos, std::initializer_list<QAction*> actions) {
    // Each request brings its own menu, which would otherwise stay until its parent goes. The
    // actions outlive it: addActions takes no ownership, and their parent is the form.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(actions);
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
    // The shortcut works only while a widget holds the action; the menus are short-lived, so the
    // form must.
    form.addAction(action);
    return action;
}

void CopyReport(const TForm1& form) {
    if (!form.LastCalculation())
        return;
    // One object carries both formats, so the receiving program can choose; the clipboard takes
    // ownership of it.
    auto* data = new QMimeData;
    data->setText(ReportLine(form));
    data->setHtml(ReportTable(form));
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

QString ReportLine(const TForm1& form) {
    const std::optional<core::Result>& last = form.LastCalculation();
    if (!last)
        return QString();
    return QString::fromStdString(core::CopyText(*last, vcl::DecimalSeparatorText()));
}

QString ReportTable(const TForm1& form) {
    const std::optional<core::Result>& last = form.LastCalculation();
    if (!last)
        return QString();
    return QString::fromStdString(core::CopyHtml(*last, vcl::DecimalSeparatorText()));
}

QImage StripImage(TForm1& form) {
    const QImage& image = form.Canvas()->Image();
    const qreal ratio = image.devicePixelRatio();
    const QRect strip = form.StripRect();
    // The strip is in logical coordinates, the image in device pixels: at ratio 2, top 150 and
    // height 80 give 160 rows from row 300. The width is already in device pixels.
    QImage copy =
        image.copy(0, int(strip.top() * ratio), image.width(), int(strip.height() * ratio));
    copy.setDevicePixelRatio(ratio);
    return copy;
}

// Call it once, after StatusBar1 and Edit5 exist: a second set of actions would make the shortcuts
// ambiguous, and Qt would then trigger neither.
void InstallCopyMenus(TForm1& form) {
    QAction* copyReport = WindowCommand(form, QString::fromUtf8(core::CopyReportCommand.text),
                                        CopyReportShortcut, [&form] { CopyReport(form); });
    QAction* copyPicture =
        WindowCommand(form, QString::fromUtf8(core::CopyPictureCommand.text), CopyPictureShortcut,
                      [&form] { QApplication::clipboard()->setImage(StripImage(form)); });
    QAction* findThreshold =
        WindowCommand(form, QString::fromUtf8(FindCriticalValueCommand), FindThresholdShortcut,
                      form.Handler([&form] { form.FindThresholdClick(&form); }));

    form.StatusBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        form.StatusBar1, &QWidget::customContextMenuRequested, &form,
        [&form, copyReport, findThreshold](const QPoint& pos) {
            PopUp(new QMenu(&form), form.StatusBar1->mapToGlobal(pos), {copyReport, findThreshold});
        });
    // The form itself receives the request only where no control covers it: the strip.
    form.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        &form, &QWidget::customContextMenuRequested, &form,
        [&form, copyPicture, findThreshold](const QPoint& pos) {
            // A control that ignores its context menu event passes it up to the form, so the
            // position is checked here.
            if (form.childAt(pos) != nullptr)
                return;
            PopUp(new QMenu(&form), form.mapToGlobal(pos), {copyPicture, findThreshold});
        });
    form.Edit5->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(form.Edit5, &QWidget::customContextMenuRequested, &form,
                     [&form, findThreshold](const QPoint& pos) {
                         // The caller owns this menu; PopUp's delete on close frees it.
                         QMenu* menu = form.Edit5->createStandardContextMenu();
                         menu->addSeparator();
                         PopUp(menu, form.Edit5->mapToGlobal(pos), {findThreshold});
                     });
}
