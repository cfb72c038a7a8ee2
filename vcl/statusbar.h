// A status bar of three panels: the first two 120 pixels wide, the third to the right end.
// Screen readers see it as a status bar whose panels are read by their texts.
#pragma once

#include <QWidget>

class QLabel;

namespace vcl {

class TAccessibleArea;

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    // The panels' labels (index 0 to 2); their accessible text is their text.
    QLabel* Panel(int index) const;
    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;
    // Has a screen reader speak the three panels now, without moving the keyboard focus: a
    // screen reader speaks a changed text only of the focused control. Call it once the panels
    // hold a new report.
    void Announce();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* panels_[3];
    TAccessibleArea* notice_;
};

} // namespace vcl
