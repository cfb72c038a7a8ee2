// The dialog behind "Find grænseværdi…", over the shown main window: reading the probability,
// the error boxes and the field afterwards, what it remembers, the keyboard, the figures offered.
#include "dialog_fixture.h"
#include "vcl/sysutils.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class CriticalValueDialogTest : public CriticalValueWindowTest {
protected:
    // Shows the dialog over the window, as a user meets it, without blocking the test.
    std::unique_ptr<CriticalValueDialog> Open(bool discrete = false) {
        auto dialog = std::make_unique<CriticalValueDialog>(form.get());
        dialog->SetDiscrete(discrete);
        dialog->open();
        Activate(*dialog);
        return dialog;
    }
    // Without a window manager the dialog gets the keyboard back only when told, as after a
    // message box.
    static void Activate(QDialog& dialog) {
        dialog.activateWindow();
        EXPECT_TRUE(Eventually([&] {
            return QApplication::activeWindow() == &dialog &&
                   QApplication::focusWidget() != nullptr &&
                   QApplication::focusWidget()->window() == &dialog;
        }));
    }
};

TEST_F(CriticalValueDialogTest, EnterReadsTheProbabilityAndTheFigure) {
    vcl::SetDecimalSeparator(',');
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Find grænseværdi"));
    // The buttons say what the page's say, whatever language Qt's own texts are in.
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuller"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->ProbabilityEdit);
    EXPECT_TRUE(dialog->UpperButton->isChecked());
    dialog->LowerButton->click();
    TypeAndEnter(*dialog, QStringLiteral("0,025"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->Probability(), 0.025);
    EXPECT_EQ(dialog->Tail(), core::Tail::Lower);
    vcl::SetDecimalSeparator('.');
}

TEST_F(CriticalValueDialogTest, RefusesWhatIsNoProbabilityAndStaysOpenOnTheField) {
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"", "Indtast sandsynlighed"},      {"abc", "Illegal sandsynlighed"},
        {"0,05", "Illegal sandsynlighed"}, // the separator here is the full stop
        {"0", "Illegal sandsynlighed"},     {"1", "Illegal sandsynlighed"},
        {"-0.5", "Illegal sandsynlighed"},  {"1.5", "Illegal sandsynlighed"},
        {"1e999", "Illegal sandsynlighed"}, {"nan", "Illegal sandsynlighed"},
    };
    auto dialog = Open();
    bool byMouse = false;
    for (const auto& c : cases) {
        DialogRecorder boxes;
        // By Enter in the field, and by a click on OK, which takes the focus from the field.
        byMouse = !byMouse;
        if (byMouse) {
            dialog->ProbabilityEdit->setText(QString::fromUtf8(c.typed));
            QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else {
            TypeAndEnter(*dialog, QString::fromUtf8(c.typed));
        }
        ASSERT_EQ(boxes.seen.size(), 1u) << c.typed;
        EXPECT_EQ(boxes.seen.back().text, QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(boxes.seen.back().caption, QStringLiteral("Error"));
        EXPECT_TRUE(dialog->isVisible()) << c.typed;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << c.typed;
        Activate(*dialog);
        EXPECT_EQ(QApplication::focusWidget(), dialog->ProbabilityEdit) << c.typed;
        EXPECT_EQ(dialog->ProbabilityEdit->selectedText(), QString::fromUtf8(c.typed)) << c.typed;
    }
    // Corrected, the same dialog takes it.
    TypeAndEnter(*dialog, QStringLiteral("0.05"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Probability(), 0.05);
}

TEST_F(CriticalValueDialogTest, EscapeCancelsAndForgetsNothing) {
    auto first = Open();
    first->TwoSidedButton->click();
    TypeAndEnter(*first, QStringLiteral("0.05"));
    ASSERT_EQ(first->result(), QDialog::Accepted);

    auto second = Open();
    QTest::keyClicks(second->ProbabilityEdit, QStringLiteral("0.3"));
    second->LowerButton->click();
    QTest::keyClick(second->ProbabilityEdit, Qt::Key_Escape);
    EXPECT_EQ(second->result(), QDialog::Rejected);
    EXPECT_FALSE(second->isVisible());

    // The last question asked is the one of OK, not of Cancel.
    auto third = Open();
    EXPECT_EQ(third->ProbabilityEdit->text(), QStringLiteral("0.05"));
    EXPECT_EQ(third->ProbabilityEdit->selectedText(), QStringLiteral("0.05"));
    EXPECT_TRUE(third->TwoSidedButton->isChecked());
    // Enter alone asks it again.
    QTest::keyClick(third->ProbabilityEdit, Qt::Key_Return);
    EXPECT_EQ(third->result(), QDialog::Accepted);
    EXPECT_EQ(third->Tail(), core::Tail::TwoSided);
    EXPECT_EQ(third->Probability(), 0.05);
}

TEST_F(CriticalValueDialogTest, DiscreteOffersNoTwoSidedFigure) {
    auto continuous = Open();
    continuous->TwoSidedButton->click();
    TypeAndEnter(*continuous, QStringLiteral("0.1"));
    ASSERT_EQ(continuous->Tail(), core::Tail::TwoSided);

    auto discrete = Open(true);
    EXPECT_FALSE(discrete->TwoSidedButton->isVisible());
    EXPECT_FALSE(discrete->TwoSidedNote->isVisible());
    EXPECT_TRUE(discrete->LowerButton->isVisible());
    EXPECT_TRUE(discrete->UpperButton->isChecked());
    // Arrow keys move between the two that are offered.
    discrete->UpperButton->setFocus();
    QTest::keyClick(discrete->UpperButton, Qt::Key_Left);
    EXPECT_TRUE(discrete->LowerButton->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(discrete->result(), QDialog::Accepted);
    EXPECT_EQ(discrete->Tail(), core::Tail::Lower);

    auto again = Open();
    EXPECT_TRUE(again->TwoSidedButton->isVisible());
    EXPECT_TRUE(again->LowerButton->isChecked());
}

TEST_F(CriticalValueDialogTest, ModalAndCentredOverTheWindow) {
    CriticalValueDialog dialog(form.get());
    bool modal = false;
    QPoint centre, windowCentre;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &dialog)
            return;
        poll.stop();
        modal = dialog.isModal();
        centre = dialog.frameGeometry().center();
        windowCentre = form->frameGeometry().center();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    poll.start(0);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(modal);
    EXPECT_LE((centre - windowCentre).manhattanLength(), 4);
}

// Alt+S goes to the field, Alt+F to the selected figure; the choices are named for a screen
// reader by what they are, not by their tags.
// Tab enters the figures at the checked one, an arrow checks the next, Enter is OK with that
// figure, also where the desktop lets the radio button take Enter itself.
TEST_F(CriticalValueDialogTest, TabArrowAndEnterChooseTheFigure) {
    auto dialog = Open();
    QTest::keyClicks(dialog->ProbabilityEdit, QStringLiteral("0.05"));
    QTest::keyClick(dialog->ProbabilityEdit, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog->UpperButton);
    QTest::keyClick(dialog->UpperButton, Qt::Key_Left);
    ASSERT_EQ(QApplication::focusWidget(), dialog->TwoSidedButton);
    ASSERT_TRUE(dialog->TwoSidedButton->isChecked());
    TakesEnter desktop(dialog->TwoSidedButton);
    QTest::keyClick(dialog->TwoSidedButton, Qt::Key_Return);
    EXPECT_EQ(desktop.taken, 0);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Probability(), 0.05);
    EXPECT_EQ(dialog->Tail(), core::Tail::TwoSided);
}

TEST_F(CriticalValueDialogTest, KeyboardAndNames) {
    auto dialog = Open();
    QTest::keyClick(dialog.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->UpperButton);
    QTest::keyClick(dialog.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->ProbabilityEdit);

    const auto name = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    EXPECT_EQ(name(dialog->ProbabilityEdit), QStringLiteral("Sandsynlighed"));
    EXPECT_EQ(name(dialog->LowerButton), QStringLiteral("P(X < x), nedre hale"));
    EXPECT_EQ(name(dialog->UpperButton), QStringLiteral("P(X > x), øvre hale"));
    EXPECT_TRUE(name(dialog->TwoSidedButton).contains(QStringLiteral("over medianen")));
    dialog->reject();
}

// The dialog's words are the core's, which the page shows too; its keys are the core's letters.
TEST_F(CriticalValueDialogTest, ShowsTheCoresWordsAndKeys) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(core::FindCaption));
    EXPECT_EQ(dialog->ProbabilityEdit->accessibleName(), QString::fromUtf8(core::ProbabilityName));
    EXPECT_EQ(dialog->ProbabilityEdit->accessibleDescription(),
              QString::fromUtf8(core::ProbabilityHint));
    EXPECT_EQ(dialog->FigureGroup->title(),
              QString::fromStdString(core::Mnemonic(core::FigureCaption)));
    EXPECT_EQ(dialog->TwoSidedNote->text(), QString::fromUtf8(core::TwoSidedNote));
    QRadioButton* const buttons[] = {dialog->LowerButton, dialog->TwoSidedButton,
                                     dialog->UpperButton};
    for (size_t i = 0; i < core::TailChoices.size(); ++i) {
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(core::TailChoices[i].tag));
        EXPECT_EQ(buttons[i]->accessibleName(), QString::fromUtf8(core::TailChoices[i].name));
    }
    QTest::keyClick(dialog.get(), core::KeyOf(core::FigureCaption), Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->UpperButton);
    QTest::keyClick(dialog.get(), core::KeyOf(core::ProbabilityLabel), Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->ProbabilityEdit);
    dialog->reject();
}

} // namespace

// The critical values are chosen by the core's writing of the report's figures; the report
// itself writes them with vcl::Format. Both must round alike, ties included.
TEST(ReportRounding, CoreAndWindowWriteTheSameDigits) {
    vcl::SetDecimalSeparator('.');
    std::vector<double> values = {0.015625, -0.015625, 2.5, 0.5, 1e-300, 123456.7890625, 0.0};
    std::uint64_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // Five-decimal figures, a binary fraction at the tie, and scattered doubles.
        values.push_back(static_cast<double>(state >> 44) / 100000.0);
        values.push_back(std::ldexp(static_cast<double>(state >> 50 | 1), -6));
        values.push_back(std::ldexp(static_cast<double>(state >> 11), -53 + int(state % 40)));
    }
    for (double value : values)
        for (int decimals : {0, 5, 9}) {
            const QString window =
                vcl::Format(("%." + std::to_string(decimals) + "f").c_str(), value);
            ASSERT_EQ(window.toStdString(), core::FixedText(value, decimals))
                << value << " with " << decimals;
        }
}
