// The window's commands beside OK: copying the report from the status bar and the picture from
// the drawing strip, and finding the threshold for a probability; by right-click menus and by
// window-wide keyboard shortcuts.
#pragma once

#include "core/form.h"

#include <QImage>
#include <QKeySequence>
#include <QString>

class QAction;
class TForm1;

// The shortcuts, shown in the menus and active wherever the focus is in the window. The edits
// keep Ctrl+C for their own text.
inline const QKeySequence CopyReportShortcut{
    QString::fromStdString(core::ShortcutText(core::CopyReportCommand.shortcut))};
inline const QKeySequence CopyPictureShortcut{
    QString::fromStdString(core::ShortcutText(core::CopyPictureCommand.shortcut))};
inline const QKeySequence FindThresholdShortcut{
    QString::fromStdString(core::ShortcutText(core::FindThresholdCommand.shortcut))};

// "Kopiér resultat" on the status bar and "Kopiér billede" on the strip between the controls
// and the status bar; "Find grænseværdi…" on both and on the threshold field, below the field's
// own edit commands. Nothing else in the window changes.
void InstallCopyMenus(TForm1& form);

// What the two commands put on the clipboard: the report's three figures as shown, tab
// separated (empty while the status bar carries no report), the same as an HTML table with
// the labels as its header, and the strip.
QString ReportLine(const TForm1& form);
QString ReportTable(const TForm1& form);
QImage StripImage(TForm1& form);
