// The window as a screen reader meets it: the drawing strip named after what it shows, and the
// report announced after each calculation without the focus moving.
#include "window_fixture.h"

#include "vcl/accessibility.h"

#include <QAccessible>

namespace {

// Every helper asks Qt for the accessible interface again and reads the text from it, so a test
// sees what assistive software would get at that moment, not what the form keeps internally.
class AccessibilityTest : public WindowTest {
protected:
    QAccessibleInterface* Drawing() const {
        return QAccessible::queryAccessibleInterface(form->Drawing);
    }
    // What a screen reader is told when the status bar announces its report.
    QString Notice() const {
        // The status bar's notice is found by role among its accessible children, not by position.
        // The fallback text keeps a missing notice child apart from one that is there but still
        // empty.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->StatusBar1);
        for (int i = 0; i < bar->childCount(); ++i)
            if (bar->child(i)->role() == QAccessible::Notification)
                return bar->child(i)->text(QAccessible::Name);
        return QStringLiteral("(no notice)");
    }
    QString DrawingText(QAccessible::Text which = QAccessible::Name) const {
        return Drawing()->text(which);
    }
};

} // namespace

TEST_F(AccessibilityTest, TheStripIsAnImageOverTheStripOutOfTheFocusChain) {
    QAccessibleInterface* drawing = Drawing();
    // Stops the test here on a null interface, since the checks below dereference it.
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->role(), QAccessible::Graphic);
    EXPECT_EQ(drawing->parent()->object(), form.get());
    EXPECT_EQ(form->Drawing->geometry(), QRect(0, 288, 367, 118));
    EXPECT_EQ(drawing->text(QAccessible::Name), "Tegning uden resultat");
    EXPECT_FALSE(drawing->state().focusable);
    // Clicks in the strip still reach the form (its copy menu asks what lies under the mouse).
    EXPECT_EQ(form->childAt(100, 350), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.get())->role(), QAccessible::Window);
}

TEST_F(AccessibilityTest, TheDrawingShowsThroughTheImage) {
    Run({"normal", {"0", "1"}, false, "1.96"});
    const QRect strip(0, 288, 367, 118);
    // Grabbing the form renders its child widgets too, so the image widget lying over the strip is
    // included, while the canvas image holds the drawing alone. Equal pixels mean the widget
    // paints nothing of its own. Both are converted to one format so that the comparison rests on
    // pixel values.
    const QImage shown = form->grab(strip).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = form->Canvas()->Image().copy(strip).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, drawn);
}

TEST_F(AccessibilityTest, TheDrawingIsNamedAfterDistributionParametersAndThreshold) {
    struct Case {
        Input in;
        const char* name;
        const char* description;
    };
    const char* curve = "Tæthedskurven; grænseværdien er markeret med en rød streg";
    const char* bars = "Sandsynlighederne som søjler; søjlen ved grænseværdien er rød";
    // The names carry the parsed values, not the typed text: " -2.5" loses its space, "1e-1" reads
    // 0.1 and "+3" reads 3. The binomial threshold 3.7 is cut to the whole number 3.
    const Case cases[] = {
        {{"normal", {"0", "1"}, false, "1.96"},
         "Normalfordeling, middelværdi 0, spredning 1, grænseværdi 1.96",
         curve},
        {{"normal", {" -2.5", "1e-1"}, false, "+3"},
         "Normalfordeling, middelværdi -2.5, spredning 0.1, grænseværdi 3",
         curve},
        {{"t", {"10"}, false, "2.228"}, "t-fordeling, 10 frihedsgrader, grænseværdi 2.228", curve},
        // r = 0.5 with 10 degrees of freedom is t = 0.5 * sqrt(10 / 0.75) = 1.825741...
        {{"t", {"10"}, true, "0.5"},
         "t-fordeling, 10 frihedsgrader, grænseværdi 1.82574 (korrelationskoefficient 0.5)",
         curve},
        {{"chi-square", {"3"}, false, "7.815"},
         "Chi-i-anden-fordeling, 3 frihedsgrader, grænseværdi 7.815",
         curve},
        {{"F", {"3", "20"}, false, "3.1"},
         "F-fordeling, 3 og 20 frihedsgrader, grænseværdi 3.1",
         curve},
        {{"binomial", {"10", "0.5"}, false, "3.7"},
         "Binomialfordeling, n 10, p 0.5, grænseværdi 3",
         bars},
        {{"Poisson", {"2.5"}, false, "4"},
         "Poissonfordeling, middelværdi 2.5, grænseværdi 4",
         bars},
    };
    // The cases share one window, so each run must replace the name and description the one before
    // it left; from F to binomial the description changes from curve to bars.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.in);
        EXPECT_EQ(DrawingText(), QString::fromUtf8(c.name));
        EXPECT_EQ(DrawingText(QAccessible::Description), QString::fromUtf8(c.description));
    }
}

TEST_F(AccessibilityTest, NumbersAreReadWithTheUsersDecimalSeparator) {
    vcl::SetDecimalSeparator(',');
    Run({"normal", {"0,5", "1"}, false, "1,96"});
    // (1.96 - 0.5) / 1 = 1.46, and the normal probability below 1.46 is 0.92785.
    EXPECT_EQ(Panel(0), " <: 0,92785");
    EXPECT_EQ(DrawingText(), "Normalfordeling, middelværdi 0,5, spredning 1, grænseværdi 1,96");
}

// Whether the notice is spoken is checked with Orca (scripts/orca-check.sh): offscreen, Qt
// sends no accessibility events.
TEST_F(AccessibilityTest, EachReportIsAnnouncedAndAFailedCommandLeavesTheDrawingsName) {
    // Before the first calculation the notice exists but is empty.
    EXPECT_EQ(Notice(), "");
    Run({"normal", {"0", "1"}, false, "1.96"});
    EXPECT_EQ(Notice(), "<: 0.97500; 2*: 0.05000; >: 0.02500");
    Run({"binomial", {"10", "0.5"}, false, "5"});
    // With n = 10 and p = 0.5, P(X = 5) = 252/1024 = 0.24609, and each tail is 386/1024 = 0.37695.
    EXPECT_EQ(Notice(), "<: 0.37695; = : 0.24609; >: 0.37695");

    const QString drawn = DrawingText();
    DialogRecorder dialogs;
    // A correlation of 1.5 makes 1 - r * r = -1.25, so no t value can be formed from it.
    Run({"t", {"10"}, true, "1.5"});
    Type(form->Edit5, "");
    Enter();
    // Both commands must have failed, or the unchanged name below would prove nothing.
    ASSERT_EQ(dialogs.seen.size(), size_t(2));
    EXPECT_EQ(DrawingText(), drawn);
}
