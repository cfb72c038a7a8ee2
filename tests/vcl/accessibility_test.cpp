// What a screen reader gets from the class library's controls through Qt's accessibility
// interfaces, the same ones the AT-SPI bridge serves: roles, names, and the events that make a
// screen reader speak.
#include "vcl/accessibility.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/statusbar.h"

#include "support/dialog_recorder.h"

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

// A screen reader that reads a status bar's labels by their text (Orca 48) and places them in
// flat review by where their characters are drawn.
TEST(StatusBarAccessibility, EachPanelHasItsTextWhereThePanelDrawsIt) {
    TStatusBar bar;
    bar.resize(367, 22);
    bar.SetPanelText(0, QStringLiteral(" <: 0.97500"));
    bar.SetPanelText(2, QStringLiteral(" >: 0.02500"));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const auto panels = ChildrenWithRole(Accessible(&bar), QAccessible::StaticText);
    ASSERT_EQ(panels.size(), size_t(3));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleTextInterface* text = panels[i]->textInterface();
        ASSERT_NE(text, nullptr);
        const QString shown = bar.PanelText(i);
        EXPECT_EQ(text->characterCount(), shown.size());
        EXPECT_EQ(text->text(0, text->characterCount()), shown);
        EXPECT_EQ(text->text(2, 4), shown.mid(2, 2));
        const QRect panel(bar.Panel(i)->mapToGlobal(QPoint(0, 0)), bar.Panel(i)->size());
        QRect previous;
        for (int c = 0; c < text->characterCount(); ++c) {
            const QRect rect = text->characterRect(c);
            EXPECT_TRUE(panel.contains(rect)) << c;
            if (c > 0) {
                EXPECT_EQ(rect.left(), previous.right() + 1) << c;
            }
            EXPECT_EQ(text->offsetAtPoint(rect.center()), c);
            previous = rect;
        }
        EXPECT_TRUE(text->characterRect(text->characterCount()).isNull());
    }
    // The panels have changing texts and nothing else: no caret, no selection.
    EXPECT_EQ(panels[0]->textInterface()->selectionCount(), 0);
    bar.SetPanelText(0, QStringLiteral(" <: 0.5"));
    EXPECT_EQ(panels[0]->textInterface()->text(0, -1), " <: 0.5");
}

// Qt delivers accessibility events only to an active screen-reader bridge, which the offscreen
// platform lacks; that the notice's appearance is spoken is checked with Orca itself
// (scripts/orca-check.sh). Here: what it says, and that it is no panel: it is never shown, so
// neither reading the bar nor flat review meets it.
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
    EXPECT_TRUE(notice->state().invisible);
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

// Orca 48 speaks a box as its title and its description, and reads no loose label of fewer
// than three words; Orca 43 reads the loose label, and the description too unless that label is
// the description. Qt can say so from 6.8 on; before, the box keeps only its label.
TEST(MessageBoxAccessibility, EveryBoxIsDescribedByItsTextBeforeItIsShown) {
    struct Seen {
        QString description;
        bool visible;
        QString labelName;
        bool labelDescribesBox;
    };
    std::vector<Seen> seen;
    support::DialogRecorder dialogs([&seen](QMessageBox& box) {
        Seen s{Accessible(&box)->text(QAccessible::Description), box.isVisible(), {}, false};
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            QAccessibleInterface* iface = Accessible(label);
            s.labelName = iface->text(QAccessible::Name);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            for (const auto& [other, relation] : iface->relations(QAccessible::AllRelations))
                s.labelDescribesBox |=
                    other->object() == &box && relation == QAccessible::Described;
#endif
        }
        seen.push_back(s);
    });
    MessageDlg(QStringLiteral("Indtast grænseværdi"), mtError, mbOK, 0);
    ShowErrorBox(QStringLiteral("Floating point division by zero"), QStringLiteral("Error"));
    ASSERT_EQ(seen.size(), size_t(2));
    const QString texts[] = {QStringLiteral("Indtast grænseværdi"),
                             QStringLiteral("Floating point division by zero")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_FALSE(seen[i].visible);
        EXPECT_EQ(seen[i].labelName, texts[i]);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        EXPECT_EQ(seen[i].description, texts[i]);
        EXPECT_TRUE(seen[i].labelDescribesBox);
#else
        EXPECT_EQ(seen[i].description, QString());
#endif
    }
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
