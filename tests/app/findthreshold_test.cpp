// "Find grænseværdi…" through the window: the threshold found is written into the field and
// calculated as if typed; where there is none, or the parameters are rejected, a message and
// nothing changed.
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
};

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

TEST_F(FindThresholdTest, EveryDistributionGivesBackTheAskedFigure) {
    const struct {
        const char* key;
        std::vector<QString> parameters;
        bool correlation;
        core::Tail tail;
        double p;
        const char* threshold;
        int panel;
        const char* figure;
    } cases[] = {
        {"normal", {"0", "1"}, false, core::Tail::TwoSided, 0.05, "1.95996", 1, " 2*: 0.05000"},
        {"normal", {"100", "15"}, false, core::Tail::Lower, 0.1, "80.77673", 0, " <: 0.10000"},
        {"t", {"10"}, true, core::Tail::Upper, 0.025, "0.57598", 2, " >: 0.02500"},
        {"chi-square", {"3"}, false, core::Tail::Upper, 0.05, "7.81473", 2, " >: 0.05000"},
        {"F", {"3", "10"}, false, core::Tail::Upper, 0.05, "3.70826", 2, " >: 0.05000"},
        {"binomial", {"20", "0.5"}, false, core::Tail::Upper, 0.05, "14", 2, " >: 0.02069"},
        {"binomial", {"20", "0.5"}, false, core::Tail::Lower, 0.05, "6", 0, " <: 0.02069"},
        {"Poisson", {"4"}, false, core::Tail::Upper, 0.05, "8", 2, " >: 0.02136"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.threshold);
        Prepare(c.key, c.parameters, c.correlation);
        DialogRecorder dialogs;
        Find(c.tail, c.p);
        EXPECT_TRUE(dialogs.seen.empty());
        EXPECT_EQ(form->Edit5->text(), c.threshold);
        EXPECT_EQ(Panel(c.panel), c.figure);
    }
}

TEST_F(FindThresholdTest, TheThresholdIsWrittenWithTheLocalesSeparator) {
    vcl::SetDecimalSeparator(',');
    Run({"chi-square", {"3"}, false, "1,5"});
    Find(core::Tail::Upper, 0.05);
    EXPECT_EQ(form->Edit5->text(), "7,81473");
    EXPECT_EQ(Panel(2), " >: 0,05000");
}

TEST_F(FindThresholdTest, NoThresholdOrRejectedParametersChangeNothing) {
    const struct {
        const char* key;
        std::vector<QString> parameters; // valid for the first report
        int field;                       // then this field gets
        QString text;                    // this text
        core::Tail tail;
        double p;
        const char* message;
    } cases[] = {
        {"binomial",
         {"10", "0.5"},
         0,
         "10",
         core::Tail::Lower,
         0.0005,
         "Ingen grænseværdi giver den sandsynlighed"},
        {"Poisson",
         {"2"},
         0,
         "2",
         core::Tail::Upper,
         1e-7,
         "Ingen grænseværdi giver den sandsynlighed"},
        {"binomial",
         {"10", "0.5"},
         0,
         "10",
         core::Tail::TwoSided,
         0.05,
         "Ingen grænseværdi giver den sandsynlighed"},
        {"normal",
         {"0", "1"},
         1,
         "x",
         core::Tail::Upper,
         0.05,
         "'x' is not a valid floating point value."},
        {"Poisson", {"4"}, 0, "720", core::Tail::Upper, 0.05, "Floating point overflow."},
        {"chi-square", {"3"}, 0, "300", core::Tail::Upper, 0.05, "Floating point overflow."},
        {"t", {"10"}, 0, "400", core::Tail::Upper, 0.025, "Floating point overflow."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.message);
        Prepare(c.key, c.parameters);
        Type(Field(c.key, c.field), c.text);
        const QStringList report = Panels();
        const QImage image = form->Canvas()->Image();
        DialogRecorder dialogs;
        Find(c.tail, c.p);
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].text, c.message);
        EXPECT_EQ(form->Edit5->text(), "1.5");
        EXPECT_EQ(Panels(), report);
        EXPECT_EQ(form->Canvas()->Image(), image);
    }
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
