#include "statusbar.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

namespace vcl {

namespace {

constexpr int kPanelWidth = 120;

} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    for (QLabel*& panel : panels_) {
        panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setIndent(2);
        panel->setTextFormat(Qt::PlainText);
    }
    resizeEvent(nullptr);
}

QLabel* TStatusBar::Panel(int index) const {
    return index >= 0 && index < 3 ? panels_[index] : nullptr;
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    if (QLabel* panel = Panel(index))
        panel->setText(text);
}

QString TStatusBar::PanelText(int index) const {
    const QLabel* panel = Panel(index);
    return panel != nullptr ? panel->text() : QString();
}

void TStatusBar::resizeEvent(QResizeEvent* e) {
    if (e != nullptr)
        QWidget::resizeEvent(e);
    const int h = height();
    panels_[0]->setGeometry(0, 0, kPanelWidth, h);
    panels_[1]->setGeometry(kPanelWidth, 0, kPanelWidth, h);
    panels_[2]->setGeometry(2 * kPanelWidth, 0, std::max(width() - 2 * kPanelWidth, 0), h);
}

} // namespace vcl
