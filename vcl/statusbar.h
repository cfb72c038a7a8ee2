// A status bar of three panels: the first two 120 pixels wide, the third to the right end.
#pragma once

#include <QWidget>

class QLabel;

namespace vcl {

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    // The panels' labels (index 0 to 2); their accessible text is their text.
    QLabel* Panel(int index) const;
    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* panels_[3];
};

} // namespace vcl
