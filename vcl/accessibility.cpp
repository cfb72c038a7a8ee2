#include "accessibility.h"

#include "forms.h"
#include "statusbar.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>

namespace vcl {

namespace {

// A status-bar panel as a label whose text a screen reader can read. Qt gives a label a name
// and no text; Orca 48 reads a status bar's labels by their text and skips those without.
class PanelInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PanelInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(which);
    }

    // Read-only text without a caret or a selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return QString();
    }

    QString text(int start, int end) const override {
        const QString all = label()->text();
        start = std::clamp(start, 0, int(all.size()));
        end = std::clamp(end < 0 ? int(all.size()) : end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(label()->text().size()); }

    // Where the panel draws each character: left-aligned after the indent, centred vertically
    // (flat review places the text by these).
    QRect characterRect(int offset) const override {
        const QString all = label()->text();
        if (offset < 0 || offset >= all.size())
            return QRect();
        const QFontMetrics metrics(label()->font());
        const QRect area = label()->contentsRect();
        const int start = area.left() + std::max(label()->indent(), 0);
        // Each character from where the text before it ends to where the text with it ends,
        // so that the characters tile the line as drawn, kerning included.
        const int left = start + metrics.horizontalAdvance(all.left(offset));
        const int right = start + metrics.horizontalAdvance(all.left(offset + 1));
        const int y = area.top() + (area.height() - metrics.height()) / 2;
        const QRect local(left, y, std::max(right - left, 1), metrics.height());
        return QRect(label()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(point))
                return i;
        return -1;
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// The text of a message box, which is also the box's description: a label that describes the
// box, so that a screen reader does not read it a second time as a loose label.
class MessageTextInterface : public QAccessibleWidget {
public:
    explicit MessageTextInterface(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(which);
    }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Described)
            if (QAccessibleInterface* box =
                    QAccessible::queryAccessibleInterface(widget()->window()))
                found.emplace_back(box, QAccessible::Described);
        return found;
    }
};

// The form stays the active window, to a screen reader, while a modal dialog of its own (a
// message box, the find dialog) has the focus. On a key press Orca 48 first asks whether the window
// it knows as active still is; if not, it finds the new one and speaks it right there, and then
// silences that speech to echo the key. A box opened by that key (Enter) would be cut off that way,
// and Orca does not speak it again on the box's own activation. Seen still active, the form keeps
// Orca on the key, and the box is spoken whole when its activation comes in, in whatever order the
// two arrive.
class FormInterface : public QAccessibleWidget {
public:
    explicit FormInterface(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QWidget* box = QApplication::activeModalWidget();
        if (box != nullptr && box->isActiveWindow() && box->parentWidget() != nullptr &&
            box->parentWidget()->window() == widget())
            state.active = true;
        return state;
    }
};
#endif

QAccessibleInterface* Interface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (className == QLatin1String("vcl::TStatusBar"))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    if (auto* label = qobject_cast<QLabel*>(widget);
        label != nullptr && qobject_cast<TStatusBar*>(widget->parentWidget()) != nullptr)
        return new PanelInterface(label);
    if (className == QLatin1String("vcl::TAccessibleArea"))
        return new QAccessibleWidget(widget, static_cast<TAccessibleArea*>(widget)->Role());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (auto* label = qobject_cast<QLabel*>(widget);
        label != nullptr && label->objectName() == QLatin1String("qt_msgbox_label") &&
        qobject_cast<QMessageBox*>(widget->window()) != nullptr)
        return new MessageTextInterface(label);
#endif
    // Qt calls a plain frame a border, which reaches AT-SPI as a frame, the role of a
    // top-level window: Orca's flat review would then stop at the panel's edges.
    if (className == QLatin1String("QFrame") && !widget->isWindow() &&
        widget->metaObject() == &QFrame::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Pane);
    // TForm declares no meta-object of its own, so Qt asks for it under its base's name.
    if (className == QLatin1String("QDialog") && widget->isWindow() &&
        dynamic_cast<TForm*>(widget) != nullptr)
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        return new FormInterface(widget);
#else
        return new QAccessibleWidget(widget, QAccessible::Window);
#endif
    return nullptr;
}

} // namespace

void InstallAccessibleRoles() {
    static const bool installed = (QAccessible::installFactory(&Interface), true);
    (void)installed;
}

TAccessibleArea::TAccessibleArea(QAccessible::Role role, QWidget* parent)
    : QWidget(parent), role_(role) {
    InstallAccessibleRoles();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace vcl
