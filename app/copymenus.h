// Right-click copying: the report from the status bar, the picture from the drawing strip.
#pragma once

#include <QImage>
#include <QString>

class TForm1;

// "Kopiér resultat" on the status bar and "Kopiér billede" on the strip between the controls
// and the status bar. Nothing else in the window changes.
void InstallCopyMenus(TForm1& form);

// What the two actions put on the clipboard.
QString ReportLine(const TForm1& form);
QImage StripImage(TForm1& form);
