// What a screen reader gets from the class library's controls through Qt's accessibility
// interfaces, the same ones the AT-SPI bridge serves: roles, names, and the events that make a
// screen reader speak.
#include "vcl/accessibility.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/statusbar.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace vcl;

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

std::vector<QAccessibleInterface*> ChildrenWithRole(QAccessibleInterface* parent,
                                                    QAccessible::Role role) {
    std::vector<QAccessibleInterface*> found;
    for (int i = 0; i < parent->childCount(); ++i)
        if (QAccessibleInterface* child = parent->child(i); child && child->role() == role)
            found.push_back(child);
    return found;
}

// The status bar's notice: what a screen reader speaks when the bar announces its report.
QAccessibleInterface* Notice(TStatusBar& bar) {
    const auto notices = ChildrenWithRole(Accessible(&bar), QAccessible::Notification);
    return notices.size() == 1 ? notices[0] : nullptr;
}

} // namespace

TEST(StatusBarAccessibility, IsAStatusBarWhosePanelsAreReadByTheirTexts) {
    TStatusBar bar;
    bar.resize(367, 22);
    bar.SetPanelText(0, QStringLiteral(" <: 0.97500"));
    bar.SetPanelText(1, QStringLiteral(" 2*: 0.05000"));
    bar.SetPanelText(2, QStringLiteral(" >: 0.02500"));
    bar.show();
    QAccessibleInterface* iface = Accessible(&bar);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StatusBar);
    QStringList names;
    for (QAccessibleInterface* panel : ChildrenWithRole(iface, QAccessible::StaticText))
        names << panel->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{" <: 0.97500", " 2*: 0.05000", " >: 0.02500"}));
}

// Qt delivers accessibility events only to an active screen-reader bridge, which the offscreen
// platform lacks; that the notice's appearance is spoken is checked with Orca itself
// (scripts/orca-check.sh). Here: what it says, and that it is no panel.
TEST(StatusBarAccessibility, AnnounceGivesTheNoticeTheThreePanelsAndNothingElse) {
    TStatusBar bar;
    bar.resize(367, 22);
    bar.show();
    const QImage before = bar.grab().toImage();
    bar.SetPanelText(0, QStringLiteral(" <: 0.97500"));
    bar.SetPanelText(1, QStringLiteral(" 2*: 0.05000"));
    bar.SetPanelText(2, QStringLiteral(" >: 0.02500"));
    QAccessibleInterface* notice = Notice(bar);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(QAccessible::Name), QString());
    bar.Announce();
    EXPECT_EQ(notice->text(QAccessible::Name), "<: 0.97500; 2*: 0.05000; >: 0.02500");
    // Reading the bar reads what is on screen: the notice has no area and shows nothing.
    EXPECT_TRUE(notice->rect().isEmpty());
    EXPECT_FALSE(notice->state().invisible);
    bar.SetPanelText(0, QString());
    bar.SetPanelText(1, QString());
    bar.SetPanelText(2, QString());
    EXPECT_EQ(bar.grab().toImage(), before);
}

TEST(FormAccessibility, TheFormIsAFrameAndAMessageBoxKeepsItsRole) {
    TForm form;
    form.resize(200, 100);
    form.show();
    EXPECT_EQ(Accessible(&form)->role(), QAccessible::Window);
    // A plain frame on it is a panel, not a second frame to stop a screen reader's review.
    auto* panel = new QFrame(&form);
    panel->setFrameShape(QFrame::Panel);
    EXPECT_EQ(Accessible(panel)->role(), QAccessible::Pane);
    // A plain dialog and the message box are not the application's frame.
    QDialog dialog;
    EXPECT_EQ(Accessible(&dialog)->role(), QAccessible::Dialog);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("x"));
    EXPECT_NE(Accessible(&box)->role(), QAccessible::Window);
}

TEST(AccessibleArea, HasItsRoleAndNameAndLeavesPictureFocusAndMouseAlone) {
    TForm form;
    form.resize(200, 120);
    form.Canvas()->Brush.Color = clRed;
    form.Canvas()->FillRect(form.ClientRect());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage without = form.grab().toImage();

    auto* area = new TAccessibleArea(QAccessible::Graphic, &form);
    area->setGeometry(0, 40, 200, 80);
    area->setAccessibleName(QStringLiteral("Normalfordeling"));
    area->setAccessibleDescription(QStringLiteral("Tæthedskurven"));
    area->show();
    QAccessibleInterface* iface = Accessible(area);
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    EXPECT_EQ(iface->text(QAccessible::Name), "Normalfordeling");
    EXPECT_EQ(iface->text(QAccessible::Description), "Tæthedskurven");
    EXPECT_FALSE(iface->state().focusable);
    EXPECT_EQ(iface->parent()->object(), &form);

    // The form's canvas shows through it.
    EXPECT_EQ(form.grab().toImage(), without);
    EXPECT_EQ(form.childAt(100, 80), nullptr);
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
}
