/*
 * Turns a left press and a left release within the label's rectangle into clicked().
 */
#include "label.h"

#include <QMouseEvent>

namespace vcl {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

void TLabel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        pressed_ = true;
    QLabel::mousePressEvent(e);
}

void TLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Worked out before pressed_ is reset, so a release outside cancels the press.
    const bool click =
        pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton)
        pressed_ = false;
    QLabel::mouseReleaseEvent(e);
    if (click)
        emit clicked();
}

} // namespace vcl
