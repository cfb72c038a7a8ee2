// What a screen reader needs from the class library beyond what Qt guesses from a widget's
// class: the roles of its own controls, and stand-ins for what the form paints itself.
#pragma once

#include <QAccessible>
#include <QWidget>

namespace vcl {

// Registers, once per process, the accessible interfaces of this library's controls: the form
// is the application's frame (a screen reader looks for a window's status bar only in a
// frame), a plain frame inside it is a panel, the status bar is a status bar whose panels are
// labels with a readable text, and each TAccessibleArea has the role it was given.
void InstallAccessibleRoles();

// A control a screen reader finds, with a role and a name, where nothing else would give it an
// object: a region the form paints itself, or a notice to be spoken. It paints nothing, takes
// neither the keyboard focus nor the mouse, so it leaves the picture and the tab order as they
// are.
class TAccessibleArea : public QWidget {
    Q_OBJECT
public:
    TAccessibleArea(QAccessible::Role role, QWidget* parent);
    QAccessible::Role Role() const { return role_; }

private:
    QAccessible::Role role_;
};

} // namespace vcl
