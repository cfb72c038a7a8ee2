// The normal, Student t, chi-square and F calculations through the window: their cases of the
// shared table (reports, messages, the fatal exit), world windows, what lands in the strip and
// the correlation-coefficient input.
#include "calculation_table.h"

#include "app/fatalbox.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

class ContinuousTest : public WindowTest {
protected:
    void Normal(const QString& mean, const QString& sd, const QString& x) {
        Run({"normal", {mean, sd}, false, x});
    }
    // Pixel column and row of a world point under the current window.
    int Px(double x) const { return form->Plot->PixelX(x); }
    int Py(double y) const { return form->Plot->PixelY(y); }
    QColor Face() const { return vcl::ColorToQColor(vcl::clBtnFace); }
};

// A text that a regular expression matches as it stands.
std::string Literally(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// The figures come from Boost.Math's cdf of the same distribution at the same point, rounded to
// five decimals (tests/reference/report_figures.cpp).
TEST_F(CalculationTableTest, CurvesOfTheSharedTable) {
    CheckCalculations(core::Shape::Curve);
}

TEST_F(ContinuousTest, EachBranchSetsItsWorldWindow) {
    struct Case {
        const char* name;
        Input in;
        double xmin, ymin, xmax, ymax;
    };
    // Chi-square from df 3 on: h = 1.05 times the density at its mean, in closed form
    // df^(df/2 - 1) e^(-df/2) / (2^(df/2) Gamma(df/2)).
    const double h3 =
        1.05 * std::sqrt(3.0) * std::exp(-1.5) / (std::pow(2, 1.5) * std::tgamma(1.5));
    const double h50 =
        1.05 * std::pow(50.0, 24) * std::exp(-25.0) / (std::pow(2, 25) * std::tgamma(25));
    const Case cases[] = {
        {"normal", {"normal", {"0", "1"}, false, "1"}, -3, 0, 3, 2.5},
        {"normal 10, 2", {"normal", {"10", "2"}, false, "1"}, 4, 0, 16, 1.25},
        {"t", {"t", {"4"}, false, "1"}, -3, 0, 3, 2.5},
        {"chi-square df 1", {"chi-square", {"1"}, false, "1"}, -0.04, 0, 1 + 3 * std::sqrt(2.0), 6},
        {"chi-square df 2", {"chi-square", {"2"}, false, "1"}, -0.04, 0, 8, 6},
        {"chi-square df 3",
         {"chi-square", {"3"}, false, "1"},
         -0.04,
         0,
         3 + 3 * std::sqrt(6.0),
         12 * h3},
        {"chi-square df 50", {"chi-square", {"50"}, false, "1"}, 50 - 30 - 0.05, 0, 80, 12 * h50},
        {"F", {"F", {"5", "9"}, false, "1"}, -0.05, 0, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.in);
        EXPECT_NEAR(form->Plot->GetXMin(), c.xmin, 1e-12);
        EXPECT_EQ(form->Plot->GetYMin(), c.ymin);
        EXPECT_NEAR(form->Plot->GetXMax(), c.xmax, 1e-12);
        EXPECT_NEAR(form->Plot->GetYMax(), c.ymax, 1e-6 * c.ymax);
    }
}

TEST_F(ContinuousTest, NormalCurveLineAtZeroAndRedMarker) {
    Normal("0", "1", "1.96");
    // The bell's top at x = 0: 1/sqrt(2 pi) high.
    EXPECT_EQ(Pixel(Px(0) + 1, Py(0.3989)), QColor(Qt::black));
    // The short line at x = 0 is 0.1 high, under the curve.
    EXPECT_EQ(Pixel(Px(0), Py(0.05)), QColor(Qt::black));
    // The marker at 1.96 is 0.5 high and red, above the curve there.
    EXPECT_EQ(Pixel(Px(1.96), Py(0.45)), QColor(Qt::red));
    EXPECT_EQ(Pixel(Px(1.96), Py(0.5) - 3), Face());
    // The pen stays red for the next command to set.
    EXPECT_EQ(form->Canvas()->Pen.Color, vcl::clRed);

    // With mean 10 and sd 2 no line at x = 0 is drawn and the marker keeps its fixed height.
    Normal("10", "2", "12");
    EXPECT_EQ(Pixel(Px(12), Py(0.45)), QColor(Qt::red));
    EXPECT_EQ(Pixel(Px(12), Py(0.5) - 3), Face());
    EXPECT_EQ(Py(0.5), int(406 - 0.5 * 406 / 1.25));
}

TEST_F(ContinuousTest, LineAtZeroWhereTheWindowReachesLeftOfIt) {
    // Chi-square df 18: the curve starts at 0.01, the window at -0.04, the line is 2.2 h high.
    Run({"chi-square", {"18"}, false, "25"});
    const double h = form->Plot->GetYMax() / 12;
    EXPECT_EQ(Pixel(Px(0), Py(1.5 * h)), QColor(Qt::black));
    EXPECT_EQ(Pixel(Px(25), Py(2.5 * h)), QColor(Qt::red));
    EXPECT_EQ(Pixel(Px(25), Py(3 * h) - 3), Face());

    // F: the line at 0 is 1 high and the marker 1.2.
    Run({"F", {"4", "12"}, false, "2"});
    EXPECT_EQ(Pixel(Px(0), Py(0.9)), QColor(Qt::black));
    EXPECT_EQ(Pixel(Px(0), Py(1) - 3), Face());
    EXPECT_EQ(Pixel(Px(2), Py(1.1)), QColor(Qt::red));
    EXPECT_EQ(Pixel(Px(2), Py(1.2) - 3), Face());

    // Normal with mean 3, sd 1: the window starts exactly at 0, so no line there.
    Normal("3", "1", "3");
    EXPECT_EQ(Pixel(Px(0), Py(0.07)), Face());
}

TEST_F(ContinuousTest, CorrelationInputMovesTheMarkerToTheTValue) {
    Run({"t", {"10"}, true, "0.5"});
    const double t = 0.5 * std::sqrt(10 / 0.75);
    EXPECT_EQ(Pixel(Px(t), Py(0.45)), QColor(Qt::red));
    EXPECT_NE(Pixel(Px(0.5), Py(0.45)), QColor(Qt::red));
}

// That the tick counts for nothing else is in the shared table.
TEST_F(ContinuousTest, HiddenCheckBoxStillCountsForStudentT) {
    Select(form->RadioButton2);
    form->CheckBox1->setChecked(true);
    Type(form->Edit1, "10");
    QTest::mouseClick(form->Label1, Qt::LeftButton);
    ASSERT_FALSE(form->CheckBox1->isVisible());
    Type(form->Edit5, "0.5");
    Enter();
    EXPECT_EQ(Panel(0), " <: 0.95107");
}

TEST_F(CalculationTableTest, FatalNumericConditionShowsItsMessageAndEndsTheProcess) {
    const cases::Table table = cases::Read();
    int fatal = 0;
    for (const cases::Calculation& c : table.calculations) {
        if (c.outcome != cases::Outcome::Fatal)
            continue;
        ++fatal;
        SCOPED_TRACE(Where(c));
        auto run = [this, &c] {
            // Where the death test forks, Qt's painting may hand work to pooled threads that the
            // child has not got, and wait for them for ever; the child has nothing to show.
            form->setUpdatesEnabled(false);
            InstallFatalErrorBox();
            // The process ends inside the box's command: the box can only be seen on the way.
            DialogRecorder dialogs([](QMessageBox& box) {
                std::fprintf(stderr, "box [%s] %s\n", qPrintable(box.windowTitle()),
                             qPrintable(box.text()));
            });
            RunCase(c);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "box \\[Error\\] " + Literally(c.message));
    }
    EXPECT_GT(fatal, 0) << "no fatal row in " << cases::Path();
}

} // namespace
