// "Find grænseværdi…" through the window: the threshold found is written into the field and
// calculated as if typed; where there is none, or the parameters are rejected, a message and
// nothing changed. The questions of the shared table, then what only the window shows.
#include "app/copymenus.h"
#include "dialog_fixture.h"
#include "vcl/forms.h"
#include "vcl/sysutils.h"

#include <QMenu>
#include <QTimer>

#include <functional>
#include <string>

namespace {

class FindThresholdTest : public CriticalValueWindowTest {
protected:
    // Answers the dialog once it is open and has the keyboard, as a user at the keyboard does.
    void WhenAsked(std::function<void(CriticalValueDialog&)> answer) {
        auto* timer = new QTimer(form.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
            auto* dialog = dynamic_cast<CriticalValueDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            timer->stop();
            timer->deleteLater();
            dialog->activateWindow();
            EXPECT_TRUE(
                QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
            answer(*dialog);
        });
        timer->start();
    }

    // The distribution and its parameters typed, with a first report at threshold 1.5 (0.5 for
    // a correlation).
    void Prepare(const char* key, const std::vector<QString>& parameters,
                 bool correlation = false) {
        Run({key, parameters, correlation, correlation ? "0.5" : "1.5"});
    }
    // The command after the dialog, as the menu runs it: a failure becomes a message box.
    void Find(core::Tail tail, double p) {
        vcl::TForm::RunHandler([&] { form->FindThreshold(tail, p); });
    }
    // A question typed into the command's dialog, which reads the probability, then the command
    // as after the dialog's OK; false where the dialog refused the probability and stayed open
    // (it is closed then). This dialog offers every figure, so that the window's answer to "2*"
    // for the bars, which its own dialog never asks, is checked as well.
    bool Ask(core::Tail tail, const QString& probability) {
        CriticalValueDialog dialog(form.get());
        dialog.open();
        dialog.activateWindow();
        EXPECT_TRUE(Eventually([&] { return QApplication::activeWindow() == &dialog; }));
        (tail == core::Tail::Lower      ? dialog.LowerButton
         : tail == core::Tail::TwoSided ? dialog.TwoSidedButton
                                        : dialog.UpperButton)
            ->click();
        TypeAndEnter(dialog, probability);
        if (dialog.result() != QDialog::Accepted) {
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
            return false;
        }
        EXPECT_EQ(dialog.Tail(), tail);
        Find(dialog.Tail(), dialog.Probability());
        return true;
    }
};

// Each question is asked over the fields of its row, typed after the table's first report, which
// a question that fails must leave as it was.
TEST_F(FindThresholdTest, TheQuestionsOfTheSharedTable) {
    const cases::Table table = cases::Read();
    for (const cases::Question& q : table.questions) {
        SCOPED_TRACE(Where(q));
        RunFirstReport(table);
        const QString threshold = form->Edit5->text();
        const QStringList report = Panels();
        const QImage image = form->Canvas()->Image();
        TypeFields(q.fields);
        DialogRecorder dialogs;
        const bool asked = Ask(q.tail, QString::fromStdString(q.probability));
        EXPECT_EQ(asked, q.outcome != cases::Outcome::Refused);
        if (q.outcome == cases::Outcome::Ok) {
            EXPECT_TRUE(dialogs.seen.empty());
            EXPECT_EQ(form->Edit5->text(), QString::fromStdString(q.threshold));
            const int panel = q.tail == core::Tail::Lower      ? 0
                              : q.tail == core::Tail::TwoSided ? 1
                                                               : 2;
            EXPECT_EQ(Panel(panel), QString::fromStdString(q.panel));
            continue;
        }
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].text, QString::fromStdString(q.message));
        EXPECT_EQ(form->Edit5->text(), threshold);
        EXPECT_EQ(Panels(), report);
        EXPECT_EQ(form->Canvas()->Image(), image);
    }
}

// From the keyboard alone: t with df 10, Ctrl+Shift+G from a field, 0.025 for ">", Enter.
TEST_F(FindThresholdTest, KeyboardFindsTheCriticalValueOfT) {
    Prepare("t", {"10"});
    Type(form->Edit1, "10");
    WhenAsked([](CriticalValueDialog& dialog) {
        EXPECT_TRUE(dialog.UpperButton->isChecked());
        TypeAndEnter(dialog, "0.025");
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->Edit5->text(), "2.22814");
    EXPECT_EQ(Panels(), QStringList({" <: 0.97500", " 2*: 0.05000", " >: 0.02500"}));
    EXPECT_TRUE(form->Drawing->accessibleName().endsWith("grænseværdi 2.22814"));
}

TEST_F(FindThresholdTest, CancelChangesNothing) {
    Prepare("normal", {"0", "1"});
    const QStringList report = Panels();
    WhenAsked([](CriticalValueDialog& dialog) {
        QTest::keyClicks(dialog.ProbabilityEdit, "0.05");
        QTest::keyClick(dialog.ProbabilityEdit, Qt::Key_Escape);
    });
    form->FindThresholdClick(nullptr);
    EXPECT_EQ(form->Edit5->text(), "1.5");
    EXPECT_EQ(Panels(), report);
}

// The threshold field's own menu keeps its edit commands and offers the command below them.
TEST_F(FindThresholdTest, TheThresholdFieldsMenuOffersTheCommand) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            form->Edit5->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form->Edit5, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_GT(actions.size(), 2);
    EXPECT_EQ(actions.back()->text(), QString::fromUtf8(FindCriticalValueCommand));
    EXPECT_EQ(actions.back()->shortcut(), FindThresholdShortcut);
    menu->close();
}

} // namespace
