// The calculations of the shared table of cases (tests/reference/cases.tsv) through the shown
// main window, as a user types them: the report of each, and each message with the report and
// picture it leaves. The continuous and the discrete tests each take their distributions' rows.
#pragma once

#include "window_fixture.h"

#include <QImage>

class CalculationTableTest : public WindowTest {
protected:
    // Every row of a distribution drawn as `shape` but the fatal ones, which end the process.
    void CheckCalculations(core::Shape shape) {
        const cases::Table table = cases::Read();
        int checked = 0;
        for (const cases::Calculation& c : table.calculations) {
            if (c.fields.distribution->shape != shape || c.outcome == cases::Outcome::Fatal)
                continue;
            ++checked;
            SCOPED_TRACE(Where(c));
            if (c.outcome == cases::Outcome::Ok) {
                DialogRecorder dialogs;
                RunCase(c);
                EXPECT_TRUE(dialogs.seen.empty());
                EXPECT_EQ(Panels(), Texts(c.panels));
                continue;
            }
            RunFirstReport(table);
            const QStringList report = Panels();
            const QImage image = form->Canvas()->Image();
            DialogRecorder dialogs;
            RunCase(c);
            ASSERT_EQ(dialogs.seen.size(), size_t(1));
            const QString message = QString::fromStdString(c.message);
            EXPECT_EQ(dialogs.seen[0].text, message);
            // The window's own refusals are its error boxes; the conversions' and the
            // floating-point faults' come as the class library shows an exception.
            const bool own = message == "Indtast grænseværdi" || message == "Illegal grænseværdi";
            EXPECT_EQ(dialogs.seen[0].caption, own ? QString("Error") : vcl::Application->Title);
            EXPECT_EQ(dialogs.seen[0].icon, QMessageBox::Critical);
            EXPECT_EQ(dialogs.seen[0].buttons, QMessageBox::Ok);
            EXPECT_EQ(Panels(), report);
            if (c.cleared)
                EXPECT_TRUE(StripIsEmpty());
            else
                EXPECT_EQ(form->Canvas()->Image(), image);
        }
        EXPECT_GT(checked, 0) << "no such row in " << cases::Path();
        // The program goes on after the last of them as well.
        RunFirstReport(table);
    }

    // The drawing strip between the controls and the status bar shows the form's colour alone.
    bool StripIsEmpty() const {
        const QColor face = vcl::ColorToQColor(vcl::clBtnFace);
        for (int y = 288; y < 406; y += 3)
            for (int x = 0; x < 367; ++x)
                if (Pixel(x, y) != face)
                    return false;
        return true;
    }
};
