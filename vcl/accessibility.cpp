#include "accessibility.h"

#include "forms.h"
#include "statusbar.h"

#include <QAccessibleWidget>
#include <QFrame>

namespace vcl {

namespace {

QAccessibleInterface* Interface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (className == QLatin1String("vcl::TStatusBar"))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    if (className == QLatin1String("vcl::TAccessibleArea"))
        return new QAccessibleWidget(widget, static_cast<TAccessibleArea*>(widget)->Role());
    // Qt calls a plain frame a border, which reaches AT-SPI as a frame, the role of a
    // top-level window: Orca's flat review would then stop at the panel's edges.
    if (className == QLatin1String("QFrame") && !widget->isWindow() &&
        widget->metaObject() == &QFrame::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Pane);
    // TForm declares no meta-object of its own, so Qt asks for it under its base's name.
    if (className == QLatin1String("QDialog") && widget->isWindow() &&
        dynamic_cast<TForm*>(widget) != nullptr)
        return new QAccessibleWidget(widget, QAccessible::Window);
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
