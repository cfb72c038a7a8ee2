// The main window with the dialog of "Find grænseværdi…": each test starts with no question
// remembered and leaves none behind.
#pragma once

#include "app/criticalvaluedialog.h"
#include "vcl/sysutils.h"
#include "window_fixture.h"

class CriticalValueWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CriticalValueDialog::ForgetLastQuestion();
    }
    void TearDown() override {
        CriticalValueDialog::ForgetLastQuestion();
        vcl::SetDecimalSeparator('.');
        WindowTest::TearDown();
    }

    // The keys a user types into the probability field, then Enter.
    static void TypeAndEnter(CriticalValueDialog& dialog, const QString& text) {
        QTest::keyClick(dialog.ProbabilityEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.ProbabilityEdit, Qt::Key_Delete);
        QTest::keyClicks(dialog.ProbabilityEdit, text);
        QTest::keyClick(dialog.ProbabilityEdit, Qt::Key_Return);
    }
};
