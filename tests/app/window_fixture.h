// A shown, activated main window and the helpers to drive it as a user does.
#pragma once

#include "app/distributions.h"
#include "app/fatalbox.h"
#include "app/unit1.h"
#include "plot/plotcanvas.h"
#include "support/cases.h"
#include "support/dialog_recorder.h"
#include "support/window.h"
#include "vcl/accessibility.h"
#include "vcl/application.h"
#include "vcl/label.h"
#include "vcl/statusbar.h"
#include "vcl/sysutils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using support::DialogRecorder;

// A failure shows the texts it compared, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Lets the event loop run until cond holds (QTest's QTRY macros report to QTest, not here).
template <class F> bool Eventually(F cond, int milliseconds = 5000) {
    return QTest::qWaitFor(cond, milliseconds);
}

// A button that takes Enter as a click of its own, as radio buttons and check boxes do on
// GNOME's desktop (Qt's platform theme there); the offscreen platform's buttons leave Enter to
// the window. Watching the button itself, it sees the key after the application's filters.
class TakesEnter : public QObject {
public:
    explicit TakesEnter(QAbstractButton* button) : QObject(button), button_(button) {
        button->installEventFilter(this);
    }
    int taken = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        ++taken;
        button_->click();
        return true;
    }

private:
    QAbstractButton* button_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::SetDecimalSeparator('.');
        // As the program does: a fatal numeric condition met after a floating-point fault in
        // the same step reports the fault.
        InstallFatalErrorBox();
        form = std::make_unique<TForm1>(nullptr);
        Form1 = form.get();
        ASSERT_TRUE(support::ShowActivated(*form));
    }
    void TearDown() override {
        form.reset();
        Form1 = nullptr;
    }

    // After a message box the window gets the focus back asynchronously.
    void Reactivate() {
        if (!form->isActiveWindow()) {
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
    }
    void Type(QLineEdit* edit, const QString& text) {
        Reactivate();
        ASSERT_TRUE(edit->isEnabled());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void Select(QRadioButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        ASSERT_TRUE(button->isChecked());
    }
    void Enter() {
        Reactivate();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QString Panel(int i) const { return form->StatusBar1->PanelText(i); }
    QStringList Panels() const { return {Panel(0), Panel(1), Panel(2)}; }
    QColor Pixel(int x, int y) const { return form->Canvas()->PixelAt(x, y); }

    static const DistributionControls& Row(const char* key) { return ControlsNamed(key); }
    QRadioButton* Button(const char* key) const { return form.get()->*Row(key).button; }
    QLineEdit* Field(const char* key, int i) const {
        return form.get()->*Row(key).fields[static_cast<size_t>(i)];
    }

    // One calculation as a user types it: the distribution, its parameters in the order of
    // their fields, the check box, the threshold, Enter.
    struct Input {
        const char* distribution;
        std::vector<QString> parameters;
        bool correlation;
        QString threshold;
    };
    void Run(const Input& in) {
        Select(Button(in.distribution));
        for (size_t i = 0; i < in.parameters.size(); ++i)
            Type(Field(in.distribution, static_cast<int>(i)), in.parameters[i]);
        form->CheckBox1->setChecked(in.correlation);
        Type(form->Edit5, in.threshold);
        Enter();
    }

    void RunBinomial(const QString& n, const QString& p, const QString& threshold) {
        Run({"binomial", {n, p}, false, threshold});
    }

    // The fields of a row of the shared table of cases, typed as a user types them after the
    // row's decimal separator has been set (it holds until the next row or the next test).
    void TypeFields(const cases::Fields& fields) {
        vcl::SetDecimalSeparator(fields.separator);
        const char* key = fields.distribution->key;
        Select(Button(key));
        for (size_t i = 0; i < fields.parameters.size(); ++i)
            Type(Field(key, static_cast<int>(i)), QString::fromStdString(fields.parameters[i]));
        form->CheckBox1->setChecked(fields.correlation);
    }
    // A calculation of the table: its fields, its threshold, Enter.
    void RunCase(const cases::Calculation& c) {
        TypeFields(c.fields);
        Type(form->Edit5, QString::fromStdString(c.threshold));
        Enter();
    }
    // The table's first calculation with a report, run and its report checked: what a command
    // that fails must leave as it was, and, after a failure, the proof that the program goes on.
    void RunFirstReport(const cases::Table& table) {
        for (const cases::Calculation& c : table.calculations) {
            if (c.outcome != cases::Outcome::Ok)
                continue;
            SCOPED_TRACE("the first report, " + Where(c));
            DialogRecorder dialogs;
            RunCase(c);
            EXPECT_TRUE(dialogs.seen.empty());
            EXPECT_EQ(Panels(), Texts(c.panels));
            return;
        }
        ADD_FAILURE() << "no calculation with a report in " << cases::Path();
    }
    template <class Row> static std::string Where(const Row& row) {
        return row.name + " (cases.tsv:" + std::to_string(row.line) + ")";
    }
    static QStringList Texts(const std::vector<std::string>& texts) {
        QStringList list;
        for (const std::string& text : texts)
            list << QString::fromStdString(text);
        return list;
    }

    std::unique_ptr<TForm1> form;
};
