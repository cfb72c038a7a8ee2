#include "statusbar.h"

#include "accessibility.h"
#include "graphics.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace vcl {

namespace {

constexpr int kPanelWidth = 120;

// A sunken panel whose bevel keeps all four edges at every scale (see DrawPanelBevel); the
// text is drawn as the label would.
class PanelLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DrawPanelBevel(painter, *this);
        const QRect area = contentsRect().adjusted(std::max(indent(), 0), 0, 0, 0);
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), text(),
                              foregroundRole());
    }
};

} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    InstallAccessibleRoles();
    setAutoFillBackground(true);
    for (QLabel*& panel : panels_) {
        panel = new PanelLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setIndent(2);
        panel->setTextFormat(Qt::PlainText);
    }
    // Orca speaks a notification when told that it appeared, also without the focus. The
    // notice is never shown: Orca 48 counts a shown object of no size as on screen, and would
    // read it with the panels and in flat review.
    notice_ = new TAccessibleArea(QAccessible::Notification, this);
    notice_->setGeometry(0, 0, 0, 0);
    notice_->hide();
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

void TStatusBar::Announce() {
    QStringList texts;
    for (const QLabel* panel : panels_)
        texts << panel->text().trimmed();
    // Not a comma between the figures: it is the decimal separator in many regions.
    notice_->setAccessibleName(texts.join(QStringLiteral("; ")));
    // The notice stays hidden; telling the screen reader it appeared is what makes it speak.
    QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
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
