#include "forms.h"

#include "application.h"
#include "fpu.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cstdio>

namespace vcl {

TForm::TForm(QWidget* parent) : QDialog(parent), canvas_(this) {}

TForm::~TForm() = default;

TRect TForm::ClientRect() const {
    return TRect{0, 0, width(), height()};
}

void TForm::SetActiveControl(QWidget* control) {
    if (control == nullptr)
        return;
    // While the window is inactive (or not yet shown) setFocus only records the widget as the
    // window's focus child; it receives the focus when the window is activated.
    control->setFocus(Qt::OtherFocusReason);
}

void TForm::Close() {
    close();
}

namespace {

void showException(const std::exception& e) {
    try {
        if (Application != nullptr) {
            Application->ShowException(e);
            return;
        }
    } catch (...) {
        // Falls through to the plain report below.
    }
    const QByteArray text = ExceptionMessage(e).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
}

} // namespace

void TForm::RunHandler(const std::function<void()>& handler) {
    try {
        if (handler)
            handler();
    } catch (const std::exception& e) {
        RestoreDefaultFpu();
        showException(e);
    } catch (...) {
        RestoreDefaultFpu();
        showException(Exception(QStringLiteral("Unknown exception")));
    }
}

bool TForm::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Show:
        // The size may have been settled before the first show without a resize event
        // reaching us yet, and the screen decides the pixel ratio.
        if (canvas_.Image().deviceIndependentSize().toSize() != size() ||
            canvas_.Image().devicePixelRatio() != devicePixelRatioF())
            canvas_.SetSize(width(), height(), devicePixelRatioF());
        break;
    case QEvent::WindowActivate:
        if (!activated_) {
            activated_ = true;
            const bool handled = QDialog::event(e);
            RunHandler(OnActivate);
            return handled;
        }
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

void TForm::paintEvent(QPaintEvent* e) {
    // The window system clips a form's own drawing by its child controls; only the area no
    // visible child covers shows the canvas.
    QRegion region = e->region();
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->isWindow() && widget->isVisible())
            region -= widget->geometry();
    }
    if (region.isEmpty() || canvas_.Image().isNull())
        return;
    QPainter painter(this);
    painter.setClipRegion(region);
    painter.drawImage(QPointF(0, 0), canvas_.Image());
}

void TForm::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    canvas_.SetSize(width(), height(), devicePixelRatioF());
}

void TForm::keyPressEvent(QKeyEvent* e) {
    // Escape does not close a form; only Close (or the window's close box) does.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm::closeEvent(QCloseEvent* e) {
    // QDialog::closeEvent would go through reject(), which does nothing here; the close is
    // decided by the handler's action alone.
    TCloseAction action = caHide;
    bool failed = false;
    RunHandler([&] {
        try {
            if (OnClose)
                OnClose(action);
        } catch (...) {
            // A handler that fails stops the close, as the exception would leave Close early.
            failed = true;
            throw;
        }
    });
    if (failed || action == caNone) {
        e->ignore();
        return;
    }
    e->accept();
}

void TForm::reject() {
    // QDialog rejects on Escape and from its close event; a form closes only through
    // closeEvent.
}

} // namespace vcl
