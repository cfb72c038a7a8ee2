#include "forms.h"

#include "accessibility.h"
#include "application.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>

#include <cstdio>

namespace vcl {

namespace {

// A key press on its way to watched, a control of dialog: Enter on a radio button or a check box
// presses the dialog's default button instead, and is then taken.
bool PressDefaultButtonOnEnter(QDialog& dialog, QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    // The keys and modifiers with which QDialog presses its default button.
    const bool enter = (key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier) ||
                       (key->key() == Qt::Key_Enter && (key->modifiers() == Qt::NoModifier ||
                                                        key->modifiers() == Qt::KeypadModifier));
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!enter || button == nullptr || qobject_cast<QPushButton*>(button) != nullptr ||
        button->window() != &dialog)
        return false;
    for (QPushButton* candidate : dialog.findChildren<QPushButton*>()) {
        if (candidate->isDefault() && candidate->isVisible()) {
            if (candidate->isEnabled())
                candidate->click();
            return true;
        }
    }
    return false;
}

class EnterForDefaultButton : public QObject {
public:
    explicit EnterForDefaultButton(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        // The button sees the key before the dialog does, so the key is taken on its way there.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        return PressDefaultButtonOnEnter(dialog_, watched, e);
    }

private:
    QDialog& dialog_;
};

} // namespace

void KeepEnterForDefaultButton(QDialog& dialog) {
    if (QCoreApplication::instance() != nullptr)
        new EnterForDefaultButton(dialog);
}

void TabStopOnCheckedButton(const std::vector<QAbstractButton*>& group) {
    const auto update = [buttons = group] {
        for (QAbstractButton* b : buttons)
            b->setFocusPolicy(b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QAbstractButton* b : group)
        QObject::connect(b, &QAbstractButton::toggled, b, update);
    update();
}

TForm::TForm(QWidget* parent) : QDialog(parent), canvas_(this) {
    InstallAccessibleRoles();
    // Key presses go to the focused control, which may be any descendant; watching them at the
    // application is the one place that sees them all before the control does.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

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
        showException(e);
    } catch (...) {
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
    // visible child covers shows the canvas. An accessible area is no window of its own and
    // paints nothing, so the canvas shows through it.
    QRegion region = e->region();
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->isWindow() && widget->isVisible() &&
            qobject_cast<TAccessibleArea*>(widget) == nullptr)
            region -= widget->geometry();
    }
    if (region.isEmpty() || canvas_.Image().isNull())
        return;
    // One rectangle at a time, each mapped onto the same device pixels of the image at any
    // ratio: as simple as a clip region and it leaves the painter's clip alone.
    const QImage& image = canvas_.Image();
    const qreal ratio = image.devicePixelRatio();
    QPainter painter(this);
    for (const QRect& rect : region) {
        const QRectF source(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio,
                            rect.height() * ratio);
        painter.drawImage(QRectF(rect), image, source);
    }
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

bool TForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this)
        return false;
    if (PressDefaultButtonOnEnter(*this, watched, e))
        return true;
    // Alt with a letter is an accelerator. One that belongs to no control of the window (an
    // underlined letter without a control, a letter nobody took) reaches the focused control
    // as a plain key press, and an edit would type the letter. It must do nothing. The
    // accelerators themselves never get here: they are taken as shortcuts before the key
    // press is delivered. Ctrl+Alt is left alone: some keyboards make their third level
    // of characters with it.
    const auto* key = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    return (modifiers & Qt::AltModifier) &&
           !(modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !key->text().isEmpty() &&
           key->text().at(0).isPrint();
}

void TForm::reject() {
    // QDialog rejects on Escape and from its close event; a form closes only through
    // closeEvent.
}

} // namespace vcl
