// The main window driven as a user drives it: clicks, key presses, Enter, accelerators; the
// report read from the status bar and the drawing read back from the form's canvas.
#include "window_fixture.h"

#include "app/copymenus.h"
#include "core/picture.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

namespace {

// Checks the stored layout control by control: place, caption, parent and window flags. The
// numbers are literals on purpose here; StoredLayoutAgreesWithTheCoresStrip compares the same
// layout with the core's constants, so a moved strip or status bar has to be changed in both.
TEST_F(WindowTest, StoredLayoutPlacesEveryControl) {
    struct Row {
        QWidget* w;
        QRect geometry;
        QString caption;
    };
    const QString none;
    // Geometry is relative to the parent widget. Edit5 at (106, 11) lies in Panel1, which starts
    // at row 238, so it appears at row 249 of the form. The radio buttons lie within RadioGroup1's
    // rectangle, but RadioButton1 is checked below to be a child of the form, so its coordinates
    // are the form's.
    const Row rows[] = {
        {form->RadioGroup1, {0, 0, 367, 238}, "Fordeling"},
        {form->RadioButton1, {16, 34, 146, 21}, "&Normal    my,  sd  ="},
        {form->Edit6, {210, 30, 52, 21}, "0"},
        {form->Edit7, {281, 30, 51, 21}, "1"},
        {form->RadioButton2, {15, 68, 157, 21}, "&t-fordeling         df = "},
        {form->Edit1, {210, 62, 52, 21}, ""},
        {form->CheckBox1, {281, 69, 60, 21}, "Corr.C."},
        {form->RadioButton3, {15, 101, 152, 21}, "&Chi-i-anden      df ="},
        {form->Edit2, {210, 94, 52, 21}, ""},
        {form->RadioButton4, {15, 133, 168, 21}, "&F-fordeling    df1, df2   = "},
        {form->Edit3, {210, 127, 52, 21}, ""},
        {form->Edit4, {281, 127, 51, 21}, ""},
        {form->RadioButton5, {14, 166, 171, 21}, "&Binomialfordeling  n, p ="},
        {form->Edit8, {210, 162, 52, 21}, ""},
        {form->Edit9, {281, 162, 51, 21}, ""},
        {form->RadioButton6, {12, 198, 179, 21}, "&Poisson fordeling    my ="},
        {form->Edit10, {210, 198, 52, 21}, ""},
        {form->Panel1, {0, 238, 367, 50}, none},
        {form->Label1, {6, 17, 100, 16}, none},
        {form->Edit5, {106, 11, 70, 21}, ""},
        {form->Button1, {202, 11, 59, 31}, "&OK"},
        {form->Button2, {279, 11, 57, 31}, "E&xit"},
        {form->StatusBar1, {0, 406, 367, 22}, none},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.w->objectName().toStdString());
        EXPECT_EQ(r.w->geometry(), r.geometry);
        // Starts as the expected caption, so a widget that is no button, edit or group box
        // compares equal to itself; for Panel1, Label1 and StatusBar1 the row checks just the
        // geometry. Radio buttons and check boxes are QAbstractButtons too, and edits give their
        // text instead of a caption.
        QString shown = r.caption;
        if (auto* b = qobject_cast<QAbstractButton*>(r.w))
            shown = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(r.w))
            shown = e->text();
        else if (auto* g = qobject_cast<QGroupBox*>(r.w))
            shown = g->title();
        EXPECT_EQ(shown, r.caption);
    }
    EXPECT_EQ(form->Label1->parentWidget(), form->Panel1);
    EXPECT_EQ(form->Edit5->parentWidget(), form->Panel1);
    EXPECT_EQ(form->RadioButton1->parentWidget(), form.get());
    EXPECT_EQ(form->windowTitle(), "Beregning af sandsynlighed");
    EXPECT_EQ(form->size(), QSize(367, 428));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window, so the
    // pixel positions used by the other tests hold.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_TRUE(form->Button1->isDefault());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    // The label shows "Grænseværdi  = " with its G underlined and no accelerator attached.
    EXPECT_EQ(form->Label1->accessibleName(), "Grænseværdi  = ");
    // In Qt a label's accelerator moves the focus to its buddy; with no buddy there is nothing for
    // Alt+G to reach.
    EXPECT_EQ(form->Label1->buddy(), nullptr);
}

// The state that SetUp leaves after the first activation, with nothing typed or clicked yet. Other
// tests start from it: Normal is selected, its two fields are enabled and the focus is in Edit5.
TEST_F(WindowTest, StartsWithNormalSelectedAndTheThresholdFocused) {
    EXPECT_TRUE(form->RadioButton1->isChecked());
    for (QRadioButton* b : {form->RadioButton2, form->RadioButton3, form->RadioButton4,
                            form->RadioButton5, form->RadioButton6})
        EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(form->Edit6->isEnabled());
    EXPECT_TRUE(form->Edit7->isEnabled());
    for (QLineEdit* e : {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit8,
                         form->Edit9, form->Edit10}) {
        EXPECT_FALSE(e->isEnabled());
        EXPECT_TRUE(e->text().isEmpty());
    }
    EXPECT_FALSE(form->CheckBox1->isVisible());
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->Edit5->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form->Edit5);
    // After the first activation the panels carry the notice, and the plotting object exists.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Panel(i).isEmpty()) << i;
    // An ASSERT, since the next line goes through the pointer and Plot is null once the window has
    // been closed.
    ASSERT_NE(form->Plot, nullptr);
    EXPECT_EQ(form->Plot->GetBottomMargin(), 22);
    EXPECT_EQ(form->Canvas()->Pen.Width, 2);
}

// The core states where the picture lies (core/picture.h) and the web page takes it from there:
// the stored layout must put the strip, the status bar and the client area just there.
TEST_F(WindowTest, StoredLayoutAgreesWithTheCoresStrip) {
    EXPECT_EQ(form->size(), QSize(core::strip::ClientWidth, core::strip::ClientHeight));
    EXPECT_EQ(form->StripRect(),
              QRect(core::strip::Left, core::strip::Top, core::strip::Width, core::strip::Height));
    EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, core::strip::Bottom, core::strip::ClientWidth,
                                                  core::strip::StatusBarHeight));
    // The edges the plot works out from the live window must equal the core's constant ones, or a
    // picture laid out by the core would be shifted or scaled against the one drawn here.
    const core::Device device = form->Plot->ClientDevice();
    EXPECT_EQ(device.left, core::WindowDevice.left);
    EXPECT_EQ(device.top, core::WindowDevice.top);
    EXPECT_EQ(device.right, core::WindowDevice.right);
    EXPECT_EQ(device.bottom, core::WindowDevice.bottom);
}

TEST_F(WindowTest, ParameterFieldsCarryAccessibleNames) {
    const std::pair<QLineEdit*, const char*> names[] = {{form->Edit6, "Normal my"},
                                                        {form->Edit7, "Normal sd"},
                                                        {form->Edit1, "t-fordeling df"},
                                                        {form->Edit2, "Chi-i-anden df"},
                                                        {form->Edit3, "F-fordeling df1"},
                                                        {form->Edit4, "F-fordeling df2"},
                                                        {form->Edit8, "Binomialfordeling n"},
                                                        {form->Edit9, "Binomialfordeling p"},
                                                        {form->Edit10, "Poisson fordeling my"},
                                                        {form->Edit5, "Grænseværdi"}};
    for (const auto& [edit, name] : names)
        EXPECT_EQ(edit->accessibleName(), QString::fromUtf8(name));
}

// Follows Tab from the focused control and returns the controls visited.
std::vector<QWidget*> TabWalk(int steps) {
    std::vector<QWidget*> visited;
    for (int i = 0; i < steps; ++i) {
        // Each Tab goes to whichever control has the focus by then, so the walk follows the real
        // focus chain. The control it starts from is not recorded, unless the chain comes back to
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    return visited;
}

TEST_F(WindowTest, TabOrderSkipsDisabledHiddenAndUnselectedControls) {
    // The walk starts in Edit5 and the sixth Tab is back there, so the list is one full round. The
    // group of radio buttons is a single stop, at the selected one.
    std::vector<QWidget*> expected = {form->Button1, form->Button2, form->RadioButton1,
                                      form->Edit6,   form->Edit7,   form->Edit5};
    EXPECT_EQ(TabWalk(6), expected);

    Select(form->RadioButton2);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    // Selecting t has put the focus in Edit1, so this round starts and ends there. The check box,
    // hidden before, is now a stop between Exit and the radio button.
    expected = {form->Edit5,     form->Button1,      form->Button2,
                form->CheckBox1, form->RadioButton2, form->Edit1};
    EXPECT_EQ(TabWalk(6), expected);
}

TEST_F(WindowTest, SelectionEnablesExactlyTheFieldsOfTheDistribution) {
    struct Row {
        QRadioButton* button;
        std::vector<QLineEdit*> enabled;
        QLineEdit* focus;
        bool checkBox;
    };
    // Normal is selected when the window opens, so its row comes last: a click on a button that is
    // already selected does not run its handler, and a first row with Normal would test nothing
    // but the start state.
    const Row rows[] = {
        {form->RadioButton5, {form->Edit8, form->Edit9}, form->Edit8, false},
        {form->RadioButton2, {form->Edit1}, form->Edit1, true},
        {form->RadioButton3, {form->Edit2}, form->Edit2, false},
        {form->RadioButton4, {form->Edit3, form->Edit4}, form->Edit3, false},
        {form->RadioButton6, {form->Edit10}, form->Edit10, false},
        {form->RadioButton1, {form->Edit6, form->Edit7}, form->Edit6, false},
    };
    const std::vector<QLineEdit*> all = {form->Edit1, form->Edit2, form->Edit3,
                                         form->Edit4, form->Edit6, form->Edit7,
                                         form->Edit8, form->Edit9, form->Edit10};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button->text().toStdString());
        Select(r.button);
        for (QLineEdit* e : all) {
            // Fields outside the row must be disabled, so a handler that forgets to switch off the
            // fields of the distribution before it fails here as well.
            const bool want = std::find(r.enabled.begin(), r.enabled.end(), e) != r.enabled.end();
            EXPECT_EQ(e->isEnabled(), want) << e->objectName().toStdString();
        }
        EXPECT_EQ(QApplication::focusWidget(), r.focus);
        EXPECT_EQ(form->CheckBox1->isVisible(), r.checkBox);
        EXPECT_TRUE(form->Edit5->isEnabled());
    }
    // Disabled fields keep what they hold.
    EXPECT_EQ(form->Edit6->text(), "0");
    EXPECT_EQ(form->Edit7->text(), "1");
}

// Every row of the distribution table holds together: its button selects it, its handler
// enables its fields (named for a screen reader as the row says), OK dispatches to its
// calculation, and the drawing is described as its distribution.
TEST_F(WindowTest, EachDistributionRowAgreesWithTheWindow) {
    // Parameters that each distribution accepts together with the threshold 1, so that Run ends in
    // a calculation and not in a message box. The keys must match the table's: at() throws for a
    // distribution without an entry here.
    const std::map<std::string, std::vector<QString>> valid = {
        {"normal", {"0", "1"}},      {"t", {"10"}},     {"chi-square", {"5"}}, {"F", {"3", "20"}},
        {"binomial", {"10", "0.5"}}, {"Poisson", {"4"}}};
    // The row has to be taken by reference. SelectedDistribution and LastCalculation are compared
    // by address below, and the address of a copied row would never match.
    for (const DistributionControls& row : DistributionTable) {
        const core::Distribution& d = row.distribution;
        SCOPED_TRACE(d.key);
        Run({d.key, valid.at(d.key), false, "1"});
        EXPECT_EQ(form->SelectedDistribution(), &row);
        ASSERT_TRUE(form->LastCalculation().has_value());
        EXPECT_EQ(form->LastCalculation()->distribution, &d);
        // The description is a pattern whose values start at a '%', so just the text before the
        // first one can be compared. Without a '%' indexOf gives -1, and left(-1) returns the
        // whole text.
        const QString description = QString::fromUtf8(d.description);
        EXPECT_TRUE(form->Drawing->accessibleName().startsWith(
            description.left(description.indexOf(QLatin1Char('%')))))
            << form->Drawing->accessibleName().toStdString();
        for (int i = 0; i < d.parameterCount; ++i) {
            QLineEdit* field = form.get()->*row.fields[static_cast<size_t>(i)];
            EXPECT_TRUE(field->isEnabled());
            EXPECT_EQ(field->accessibleName(),
                      QString::fromUtf8(d.parameters[static_cast<size_t>(i)].field));
        }
        (form.get()->*row.click)(nullptr);
        // Run typed the threshold last, with the focus in Edit5. Finding it in the first field
        // shows that the handler, called directly on the line above, moves the focus itself.
        EXPECT_EQ(QApplication::focusWidget(), form.get()->*row.fields[0]);
        EXPECT_EQ(form->CheckBox1->isVisible(), d.correlation);
    }
}

// The window shows the core's words, which every front end shows: blanks and accelerators
// alike, the start values and the notice; and each key the core gives a radio button selects it.
TEST_F(WindowTest, ControlsShowTheCoresWordsAndKeys) {
    const auto mnemonic = [](const core::Caption& c) {
        return QString::fromStdString(core::Mnemonic(c));
    };
    for (const DistributionControls& row : DistributionTable) {
        const core::Distribution& d = row.distribution;
        SCOPED_TRACE(d.key);
        EXPECT_EQ((form.get()->*row.button)->text(), mnemonic(d.label));
        // The start values can be compared because nothing has been typed in this window yet; a
        // disabled field must show its start text too.
        for (int i = 0; i < d.parameterCount; ++i)
            EXPECT_EQ((form.get()->*row.fields[static_cast<size_t>(i)])->text(),
                      QString::fromUtf8(d.parameters[static_cast<size_t>(i)].start));
    }
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(core::WindowCaption));
    EXPECT_EQ(form->RadioGroup1->title(), QString::fromUtf8(core::DistributionsCaption));
    EXPECT_EQ(form->Button1->text(), mnemonic(core::OkCaption));
    EXPECT_EQ(form->Button2->text(), mnemonic(core::ExitCaption));
    EXPECT_EQ(form->CheckBox1->text(), mnemonic(core::CorrelationCaption));
    EXPECT_EQ(form->Label1->accessibleName(), QString::fromUtf8(core::ThresholdLabel.text));
    EXPECT_EQ(form->Edit5->accessibleName(), QString::fromUtf8(core::ThresholdName));
    // The notice is still in the panels, as no calculation has been run in this test. The first
    // one replaces it with a report.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Panel(i), QString::fromUtf8(core::StartNotice[static_cast<size_t>(i)])) << i;

    // From the last row up, so that each key changes the selection.
    for (auto row = DistributionTable.rbegin(); row != DistributionTable.rend(); ++row) {
        SCOPED_TRACE(row->distribution.key);
        const char key = core::KeyOf(row->distribution.label);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        // An accelerator need not have taken effect when keyClick returns, so the state is polled,
        // for up to five seconds. ASSERT stops here, since the next key would otherwise be sent
        // from a wrong selection.
        ASSERT_TRUE(Eventually([&] { return (form.get()->*row->button)->isChecked(); }));
    }
}

// From the keyboard alone: an arrow key on the selected button selects its neighbour, and
// what the user types next goes into that distribution's first field.
TEST_F(WindowTest, ArrowKeysSelectAndMoveTheFocusIntoTheFirstField) {
    // Each pair is two neighbours in the order of the window, with steps in both directions and at
    // both ends of the list.
    const struct {
        const char* from;
        Qt::Key key;
        const char* to;
    } steps[] = {{"normal", Qt::Key_Down, "t"},
                 {"t", Qt::Key_Down, "chi-square"},
                 {"binomial", Qt::Key_Down, "Poisson"},
                 {"Poisson", Qt::Key_Up, "binomial"},
                 {"t", Qt::Key_Up, "normal"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.from) + " -> " + step.to);
        Select(Button(step.from));
        Reactivate();
        // Selecting a button moves the focus on into its first field, where an arrow key would
        // merely move the text cursor. The focus is put back on the button so that the key reaches
        // the group.
        Button(step.from)->setFocus();
        QTest::keyClick(Button(step.from), step.key);
        EXPECT_TRUE(Button(step.to)->isChecked());
        QLineEdit* first = Field(step.to, 0);
        // Checked before anything is typed: the focus may arrive later than the selection, and
        // keys sent too early would be lost on the radio button.
        EXPECT_TRUE(Eventually([&] { return QApplication::focusWidget() == first; }));
        // Typing must replace what the field holds. Normal's first field starts with "0", so
        // without this the 12 would be added to it and the comparison below would fail.
        first->selectAll();
        // Sent to whatever has the focus, not to the field directly, since the point is that a
        // user's next keys land there.
        QTest::keyClicks(QApplication::focusWidget(), "12");
        EXPECT_EQ(first->text(), "12");
    }
}

TEST_F(WindowTest, CheckBoxKeepsItsTickWhileHidden) {
    Select(form->RadioButton2);
    // A real click near the left edge, on the box itself, rather than setChecked, so the tick is
    // set the way a user sets it.
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {},
                      QPoint(6, form->CheckBox1->height() / 2));
    ASSERT_TRUE(form->CheckBox1->isChecked());
    Select(form->RadioButton3);
    EXPECT_FALSE(form->CheckBox1->isVisible());
    Select(form->RadioButton2);
    EXPECT_TRUE(form->CheckBox1->isVisible());
    EXPECT_TRUE(form->CheckBox1->isChecked());
}

TEST_F(WindowTest, LabelClickDisablesTheFieldsUntilAnotherSelection) {
    // Typing leaves the focus in Edit6, so that the move to Edit5 by the click on the label can be
    // seen.
    Type(form->Edit6, "0");
    QTest::mouseClick(form->Label1, Qt::LeftButton);
    EXPECT_FALSE(form->Edit6->isEnabled());
    EXPECT_FALSE(form->Edit7->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->Edit5);
    // After the label click the selection and the enabled fields disagree: Normal is still checked
    // while both its fields are disabled.
    EXPECT_TRUE(form->RadioButton1->isChecked());
    // Clicking the selected button again does not run its handler.
    QTest::mouseClick(form->RadioButton1, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_FALSE(form->Edit6->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->RadioButton1);
    // The way back to enabled fields is a real change of selection: going to Poisson and returning
    // makes Normal's handler run again.
    Select(form->RadioButton6);
    Select(form->RadioButton1);
    EXPECT_TRUE(form->Edit6->isEnabled());
}

TEST_F(WindowTest, AcceleratorsSelectDistributionsAndPressButtons) {
    // Normal comes last because it is selected at the start; in this order each key has to change
    // the selection to pass.
    const std::pair<Qt::Key, QRadioButton*> keys[] = {
        {Qt::Key_B, form->RadioButton5}, {Qt::Key_P, form->RadioButton6},
        {Qt::Key_T, form->RadioButton2}, {Qt::Key_C, form->RadioButton3},
        {Qt::Key_F, form->RadioButton4}, {Qt::Key_N, form->RadioButton1}};
    for (const auto& [key, button] : keys) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        ASSERT_TRUE(Eventually([&] { return button->isChecked(); }));
    }
    // Waits for the last selection to finish moving the focus; a late move would take the focus
    // away from the typing that follows.
    ASSERT_TRUE(Eventually([&] { return QApplication::focusWidget() == form->Edit6; }));

    // Alt+G belongs to the label, which has no control attached: nothing happens.
    Type(form->Edit7, "2");
    QTest::keyClick(form->Edit7, Qt::Key_G, Qt::AltModifier);
    // There is no event to wait for when nothing should happen, so the event loop gets a fixed
    // time in which a late effect could show.
    QTest::qWait(150);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit7);
    // A click on the label would have disabled this field (see
    // LabelClickDisablesTheFieldsUntilAnotherSelection), so this tells that Alt+G did not act as
    // one.
    EXPECT_TRUE(form->Edit6->isEnabled());

    DialogRecorder dialogs;
    QTest::keyClick(form->Edit7, Qt::Key_O, Qt::AltModifier);
    // Edit5 has been left empty, so the request for a threshold is the sign that Alt+O pressed OK.
    ASSERT_TRUE(Eventually([&] { return dialogs.seen.size() == 1; }));
    EXPECT_EQ(dialogs.seen[0].text, "Indtast grænseværdi");

    Reactivate();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    ASSERT_TRUE(Eventually([&] { return !form->isVisible(); }));
    EXPECT_EQ(form->Plot, nullptr);
}

// Where the desktop lets a radio button or a check box take Enter itself, Enter on one still
// runs OK, and the check box keeps its tick.
TEST_F(WindowTest, EnterOnARadioButtonOrTheCheckBoxRunsOK) {
    const struct {
        const char* what;
        QAbstractButton* focused;
    } cases[] = {{"the selected radio button", Button("t")}, {"the check box", form->CheckBox1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRecorder dialogs;
        Select(Button("t"));
        Type(Field("t", 0), "10");
        // 2.22814 is the upper 2.5 per cent point of the t distribution with 10 degrees of
        // freedom, hence the 0.02500 expected below.
        Type(form->Edit5, "2.22814");
        form->CheckBox1->setChecked(false);
        // Empties the panel so that the figure checked below has to come from this round; both
        // rounds give the same one, and the first could otherwise pass for the second.
        form->StatusBar1->SetPanelText(2, QString());
        QAbstractButton* button = c.focused;
        // The button is this object's parent, but the object lives on the stack: it goes at the
        // end of each round, before the button, and its event filter goes with it.
        TakesEnter desktop(button);
        button->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(Panel(2), " >: 0.02500");
        EXPECT_TRUE(dialogs.seen.empty());
        // Zero means the key was handled before it reached the button's own filter. Had the check
        // box taken it, its click would have turned the cleared tick on, which the next line would
        // show.
        EXPECT_EQ(desktop.taken, 0);
        EXPECT_FALSE(form->CheckBox1->isChecked());
    }
}

TEST_F(WindowTest, EscapeDoesNothing) {
    QTest::keyClick(form->Edit5, Qt::Key_Escape);
    // Gives a close that was merely posted the time to be carried out before the window is looked
    // at.
    QTest::qWait(50);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowTest, EnterRunsTheBinomialCommandAndDrawsElevenBars) {
    RunBinomial("10", "0.5", "3");
    // Of the 1024 equally likely outcomes 1 + 10 + 45 = 56 lie below 3, 120 are equal to 3 and 848
    // lie above: 0.05469, 0.11719 and 0.82813.
    EXPECT_EQ(Panels(), QStringList({" <: 0.05469", " = : 0.11719", " >: 0.82813"}));

    // The world window runs from -0.05 to 10.05 over the 367 columns; row 405, the last of
    // the strip above the status bar, is where every bar starts.
    const PlotCanvas& plot = *form->Plot;
    const int row = 405;
    // A pixel near the top of the strip at its left edge, far above the very low bar of 0, so it
    // shows the background even after drawing.
    const QColor face = Pixel(1, 300);
    int red = 0, black = 0;
    for (int i = 0; i <= 10; ++i) {
        const int x = plot.PixelX(i);
        // The column is held to 366, the last of the 367, so that rounding at the right edge
        // cannot take the bar of 10 outside the picture.
        const QColor c = Pixel(std::min(x, 366), row);
        if (c == QColor(Qt::red)) {
            ++red;
            // The threshold's own bar is the red one, here 3; the other ten are black.
            EXPECT_EQ(i, 3);
        } else if (c == QColor(Qt::black))
            ++black;
        else {
            ADD_FAILURE() << "no bar at " << i;
        }
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(black, 10);
    // Between bars the strip shows the form's colour.
    EXPECT_EQ(Pixel(plot.PixelX(3.5), row), face);
    // The bar of 5 reaches 1/3.8 of the height above the base line (row 406); the bar of 0
    // (1/252 of it) stays below row 400.
    const int top5 = plot.PixelY(plot.GetYMax() / 3.8);
    // The strip is 118 rows high and 118 / 3.8 is about 31, so the bar's top is near row 375.
    // Looking three rows below it and four above leaves room for rounding and the width of the
    // pen.
    EXPECT_EQ(Pixel(plot.PixelX(5), top5 + 3), QColor(Qt::black));
    EXPECT_EQ(Pixel(plot.PixelX(5), top5 - 4), face);
    // The bar of 0 would be 31 / 252 of a row high, much less than one, so row 395 must be clear
    // above it.
    EXPECT_EQ(Pixel(plot.PixelX(0) + 1, 395), face);
}

TEST_F(WindowTest, PoissonReportsTheProbabilityOfTheThreshold) {
    Select(form->RadioButton6);
    Type(form->Edit10, "4");
    Type(form->Edit5, "3");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // With my = 4 the factor exp(-4) is about 0.018316. Times 1 + 4 + 8 = 13 it gives 0.23810,
    // times 64 / 6 it gives 0.19537, and the rest is 0.56653.
    EXPECT_EQ(Panels(), QStringList({" <: 0.23810", " = : 0.19537", " >: 0.56653"}));
}

TEST_F(WindowTest, EmptyThresholdShowsTheInputDialogAndChangesNothing) {
    const QStringList before = Panels();
    const QImage image = form->Canvas()->Image();
    DialogRecorder dialogs;
    Enter();
    ASSERT_EQ(dialogs.seen.size(), size_t(1));
    EXPECT_EQ(dialogs.seen[0].text, "Indtast grænseværdi");
    // This dialog has a caption of its own; the conversion and overflow messages in the tests
    // below carry the application's title instead.
    EXPECT_EQ(dialogs.seen[0].caption, "Error");
    EXPECT_EQ(dialogs.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.seen[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(Panels(), before);
    EXPECT_EQ(form->Canvas()->Image(), image);
}

TEST_F(WindowTest, RejectedInputLeavesTheLastReportAndDrawing) {
    RunBinomial("10", "0.5", "3");
    const QStringList report = Panels();
    const QImage image = form->Canvas()->Image();

    struct Case {
        QLineEdit* edit;
        QString text;
        QString message;
    };
    // Three blanks are not an empty threshold, so they reach the conversion rather than the
    // request for input. "3,5" fails because SetUp makes the point the separator. "1e400" is well
    // formed but beyond the largest double, about 1.8e308, and so gets the overflow message.
    const Case cases[] = {
        {form->Edit5, "   ", "'   ' is not a valid floating point value."},
        {form->Edit5, "3,5", "'3,5' is not a valid floating point value."},
        {form->Edit5, "1e400", "Floating point overflow."},
        {form->Edit8, "10.5", "'10.5' is not a valid integer value."},
        {form->Edit8, "", "'' is not a valid integer value."},
        {form->Edit9, "0.5x", "'0.5x' is not a valid floating point value."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // All three fields are put right before one is spoilt, so a message can come from no other
        // field than the one of this case.
        Type(form->Edit8, "10");
        Type(form->Edit9, "0.5");
        Type(form->Edit5, "3");
        Type(c.edit, c.text);
        DialogRecorder dialogs;
        form->Edit5->setFocus();
        Enter();
        ASSERT_EQ(dialogs.seen.size(), size_t(1));
        EXPECT_EQ(dialogs.seen[0].text, c.message);
        EXPECT_EQ(dialogs.seen[0].caption, vcl::Application->Title);
        EXPECT_EQ(dialogs.seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(Panels(), report);
        EXPECT_EQ(form->Canvas()->Image(), image);
    }
}

TEST_F(WindowTest, OverflowInTheCoefficientEndsTheCommandAfterClearing) {
    RunBinomial("10", "0.5", "3");
    const QStringList report = Panels();
    DialogRecorder dialogs;
    // The middle coefficient for n = 1030 is about 2.9e308, just above the largest double of about
    // 1.8e308; for 1029 it is half as large and still fits. The p of 0.5 is left over from the run
    // above.
    Type(form->Edit8, "1030");
    Type(form->Edit5, "3");
    Enter();
    ASSERT_EQ(dialogs.seen.size(), size_t(1));
    EXPECT_EQ(dialogs.seen[0].text, "Floating point overflow.");
    EXPECT_EQ(Panels(), report);
    // The strip was cleared and no bar drawn.
    const QColor face = Pixel(1, 300);
    // Row 400 is six rows above the base line, so a bar of any height worth seeing would cross it.
    // ASSERT stops at the first coloured column instead of reporting hundreds.
    for (int x = 0; x < 367; ++x)
        ASSERT_EQ(Pixel(x, 400), face) << x;
}

// Each fault ends the command with its message where it happens, whether or not the processor
// traps: before the strip is cleared (the figures and the t constant, the normal distribution's
// scale) the picture stays, after it (the bars' peak, the chi-square window) the strip is
// empty. A fatal condition that follows the fault in the same step (sd = 0 sends an infinity
// into the continued fraction) does not get reported instead. The report stays either way.
TEST_F(WindowTest, FloatingPointFaultsEndTheCommandWithTheirMessage) {
    struct Case {
        const char* name;
        QRadioButton* button;
        std::vector<std::pair<QLineEdit*, QString>> parameters;
        QString threshold;
        QString message;
        bool cleared;
    };
    const QString overflow = QStringLiteral("Floating point overflow.");
    // The t case sits at an edge: the density's constant contains Gamma((343 + 1) / 2) = 171!,
    // about 1.2e309, which no double can hold.
    const Case cases[] = {
        {"binomial 1030",
         form->RadioButton5,
         {{form->Edit8, "1030"}, {form->Edit9, "0.5"}},
         "3",
         overflow,
         true},
        // Must end at once, not after a billion steps of the coefficient.
        {"binomial 2000000000",
         form->RadioButton5,
         {{form->Edit8, "2000000000"}, {form->Edit9, "0.5"}},
         "3",
         overflow,
         true},
        {"Poisson 720", form->RadioButton6, {{form->Edit10, "720"}}, "3", overflow, true},
        {"t 343", form->RadioButton2, {{form->Edit1, "343"}}, "1", overflow, false},
        {"chi-square 258", form->RadioButton3, {{form->Edit2, "258"}}, "250", overflow, true},
        {"normal sd 0",
         form->RadioButton1,
         {{form->Edit6, "0"}, {form->Edit7, "0"}},
         "1",
         QStringLiteral("Floating point division by zero."),
         false},
    };
    // Taken from the colour constant and not from a pixel of the strip, since whether the strip is
    // empty is what is being tested.
    const QColor face = vcl::ColorToQColor(vcl::clBtnFace);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good run before each case gives the report and picture to compare with, and shows that
        // the fault of the case before has not stopped the program from calculating.
        RunBinomial("10", "0.5", "3");
        const QStringList report = Panels();
        const QImage image = form->Canvas()->Image();
        // The selection must come first: it enables the fields, and Type asserts that its field is
        // enabled.
        Select(c.button);
        for (const auto& [edit, text] : c.parameters)
            Type(edit, text);
        Type(form->Edit5, c.threshold);
        DialogRecorder dialogs;
        Enter();
        ASSERT_EQ(dialogs.seen.size(), size_t(1));
        EXPECT_EQ(dialogs.seen[0].text, c.message);
        EXPECT_EQ(dialogs.seen[0].caption, vcl::Application->Title);
        EXPECT_EQ(Panels(), report);
        if (!c.cleared) {
            EXPECT_EQ(form->Canvas()->Image(), image);
            continue;
        }
        // Counts the coloured pixels of the whole strip, rows 288 to 405, so that a failure gives
        // one number rather than up to 43306 messages.
        int drawn = 0;
        for (int y = 288; y < 406; ++y)
            for (int x = 0; x < 367; ++x)
                drawn += Pixel(x, y) != face;
        EXPECT_EQ(drawn, 0);
    }
}

// The largest 32-bit signed n, where a sum over all outcomes or a counter that steps past n would
// go wrong. In the first run about 2.147 failures are expected and the threshold means exactly two
// of them, so the figures lie close to Poisson ones.
TEST_F(WindowTest, HugeBinomialFinishesWithRightFigures) {
    // Reference figures from the binomial probability function through lgamma (independent of
    // the walk); tests/reference/report_figures.cpp writes them.
    RunBinomial("2147483647", "0.999999999", "2147483645");
    EXPECT_EQ(Panels(), QStringList({" <: 0.36317", " = : 0.26927", " >: 0.36756"}));
    // The mirrored case, with the mass at the low end: n times p is again about 2.147, and 3 is a
    // little above it.
    RunBinomial("2147483647", "1e-9", "3");
    EXPECT_EQ(Panels(), QStringList({" <: 0.63683", " = : 0.19275", " >: 0.17042"}));
}

TEST_F(WindowTest, OnlyTheFirstActivationWritesTheNotice) {
    // The address is kept to see that a second activation neither replaces the plotting object nor
    // creates another one.
    PlotCanvas* plot = form->Plot.get();
    RunBinomial("10", "0.5", "5");
    const QStringList report = Panels();
    // A second window takes the activation away, so that activating the form again is a real
    // change and its activation handler gets a chance to run.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(Panels(), report);
    EXPECT_EQ(form->Plot.get(), plot);
    EXPECT_EQ(Panel(1), " = : 0.24609");
}

TEST_F(WindowTest, ClosingByTheCloseBoxDestroysThePlot) {
    // Closing hides the form and releases Plot, but the form object lives until TearDown, so its
    // members can still be read here.
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Plot, nullptr);
}

TEST_F(WindowTest, ExitButtonClosesTheWindow) {
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Plot, nullptr);
}

TEST_F(WindowTest, CommaSeparatorReadsAndWritesCommas) {
    // The separator is shared by the whole program, and it must be set before the numbers are
    // typed and read. The report uses it as well.
    vcl::SetDecimalSeparator(',');
    Select(form->RadioButton5);
    Type(form->Edit8, "10");
    Type(form->Edit9, "0,5");
    Type(form->Edit5, "3,9");
    Enter();
    // The same figures as for the threshold 3: the binomial command drops the fraction of 3,9.
    // Rounding to 4 would have given others.
    EXPECT_EQ(Panels(), QStringList({" <: 0,05469", " = : 0,11719", " >: 0,82813"}));
    DialogRecorder dialogs;
    // With the comma in force the point is no longer accepted, so the text that is valid in the
    // other tests is refused here.
    Type(form->Edit9, "0.5");
    Enter();
    ASSERT_EQ(dialogs.seen.size(), size_t(1));
    EXPECT_EQ(dialogs.seen[0].text, "'0.5' is not a valid floating point value.");
    // Puts the shared setting back. If an ASSERT above returns early this line is skipped, and
    // SetUp sets the point again for the next test.
    vcl::SetDecimalSeparator('.');
}

// A right click as the window system delivers it: a context-menu request to the control under
// the pointer, passed on to its parent when the control has no menu of its own.
void RightClick(QWidget* target, const QPoint& pos) {
    // sendEvent handles the event before it returns and does not take ownership, so the event can
    // live on the stack. The callers look for the menu straight afterwards, so it has to open
    // without blocking.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
}

// The popup menu a right click opened, if any.
QMenu* OpenMenu() {
    // qobject_cast passes null on, so this is null both when no popup is open and when the popup
    // is something other than a menu.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

TEST_F(WindowTest, RightClickCopiesTheReportAndThePicture) {
    RunBinomial("10", "0.5", "3");
    const QStringList report = Panels();

    RightClick(form->StatusBar1->Panel(1), QPoint(20, 10));
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Kopiér resultat");
    EXPECT_EQ(menu->actions()[1]->text(), "Find grænseværdi…");
    menu->actions()[0]->trigger();
    // Triggering an action from code does not close the popup. Left open, it could be taken by the
    // next OpenMenu for the menu of the second click.
    menu->close();
    // The figures alone, without the " <: " and " = : " before them, separated by tabs so that
    // they paste into separate cells.
    EXPECT_EQ(QApplication::clipboard()->text(), "0.05469\t0.11719\t0.82813");

    // The point lies in the strip, between rows 288 and 405, where the form itself and no child
    // control answers.
    RightClick(form.get(), QPoint(100, 350));
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Kopiér billede");
    EXPECT_EQ(menu->actions()[1]->text(), "Find grænseværdi…");
    menu->actions()[0]->trigger();
    menu->close();
    const QImage copied = QApplication::clipboard()->image();
    // The strip runs from the panel's bottom (row 288) to the status bar (row 406).
    ASSERT_EQ(copied.size(), QSize(367, 118));
    const int bar3 = form->Plot->PixelX(3);
    // Row 117 of the copy is row 288 + 117 = 405 of the form, the last above the status bar, where
    // each bar starts; the threshold's bar must be red there.
    EXPECT_EQ(copied.pixelColor(bar3, 117), QColor(Qt::red));
    EXPECT_EQ(copied.pixelColor(bar3, 117), Pixel(bar3, 405));

    // Over the controls the form offers no menu; nothing else changed.
    RightClick(form->RadioGroup1, QPoint(100, 100));
    // Null here also depends on the second menu having been closed above.
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(Panels(), report);
}

} // namespace
