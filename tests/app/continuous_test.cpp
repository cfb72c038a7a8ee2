// The normal, Student t, chi-square and F calculations through the window: figures, world
// windows, what lands in the strip, the correlation-coefficient input and the faults.
#include "window_fixture.h"

#include "app/fatalbox.h"
#include "stats/density.h"

#include <cmath>
#include <cstdio>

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
    bool StripIsEmpty() const {
        for (int y = 288; y < 406; y += 3)
            for (int x = 0; x < 367; ++x)
                if (Pixel(x, y) != Face())
                    return false;
        return true;
    }
};

// Reference figures: Boost.Math's cdf of the same distribution at the same point, rounded to
// five decimals; tests/reference/report_figures.cpp writes them.
TEST_F(ContinuousTest, ReportsTheTailsAndTwiceTheSmallerTail) {
    struct Case {
        const char* name;
        Input in;
        QStringList panels;
    };
    const Case cases[] = {
        {"normal 1.96",
         {"normal", {"0", "1"}, false, "1.96"},
         {" <: 0.97500", " 2*: 0.05000", " >: 0.02500"}},
        {"normal mean 10 sd 2",
         {"normal", {"10", "2"}, false, "13"},
         {" <: 0.93319", " 2*: 0.13361", " >: 0.06681"}},
        {"normal at its mean",
         {"normal", {"4", "3"}, false, "4"},
         {" <: 0.50000", " 2*: 1.00000", " >: 0.50000"}},
        {"t df 10", {"t", {"10"}, false, "2"}, {" <: 0.96331", " 2*: 0.07339", " >: 0.03669"}},
        {"t from r = 0.5, df 10",
         {"t", {"10"}, true, "0.5"},
         {" <: 0.95107", " 2*: 0.09785", " >: 0.04893"}},
        {"t from r = 0.999",
         {"t", {"10"}, true, "0.999"},
         {" <: 1.00000", " 2*: 0.00000", " >: 0.00000"}},
        {"t from r = -0.999",
         {"t", {"10"}, true, "-0.999"},
         {" <: 0.00000", " 2*: 0.00000", " >: 1.00000"}},
        {"chi-square df 1",
         {"chi-square", {"1"}, false, "3.84"},
         {" <: 0.94996", " 2*: 0.10009", " >: 0.05004"}},
        {"chi-square df 18",
         {"chi-square", {"18"}, false, "20"},
         {" <: 0.66718", " 2*: 0.66564", " >: 0.33282"}},
        {"chi-square below 0",
         {"chi-square", {"4"}, false, "-2"},
         {" <: 0.00000", " 2*: 0.00000", " >: 1.00000"}},
        {"chi-square at 0",
         {"chi-square", {"4"}, false, "0"},
         {" <: 0.00000", " 2*: 0.00000", " >: 1.00000"}},
        {"F 2, 10", {"F", {"2", "10"}, false, "3"}, {" <: 0.90463", " 2*: 0.19073", " >: 0.09537"}},
        {"F 1, 5", {"F", {"1", "5"}, false, "1.5"}, {" <: 0.72478", " 2*: 0.55044", " >: 0.27522"}},
        {"F below 0",
         {"F", {"3", "7"}, false, "-0.5"},
         {" <: 0.00000", " 2*: 0.00000", " >: 1.00000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.in);
        EXPECT_EQ(Panels(), c.panels);
    }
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

TEST_F(ContinuousTest, CorrelationCoefficientOutsideTheOpenIntervalIsRefused) {
    Normal("0", "1", "1.96");
    const QStringList report = Panels();
    const QImage image = form->Canvas()->Image();
    for (const char* r : {"1", "-1", "2.5"}) {
        SCOPED_TRACE(r);
        DialogRecorder dialogs;
        Run({"t", {"10"}, true, r});
        ASSERT_EQ(dialogs.seen.size(), size_t(1));
        EXPECT_EQ(dialogs.seen[0].text, "Illegal grænseværdi");
        EXPECT_EQ(dialogs.seen[0].caption, "Error");
        EXPECT_EQ(dialogs.seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(dialogs.seen[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(Panels(), report);
        EXPECT_EQ(form->Canvas()->Image(), image);
    }
    // The degrees of freedom are read first: malformed text is reported instead.
    DialogRecorder dialogs;
    Run({"t", {"ti"}, true, "2.5"});
    ASSERT_EQ(dialogs.seen.size(), size_t(1));
    EXPECT_EQ(dialogs.seen[0].text, "'ti' is not a valid integer value.");
}

TEST_F(ContinuousTest, CorrelationInputMovesTheMarkerToTheTValue) {
    Run({"t", {"10"}, true, "0.5"});
    const double t = 0.5 * std::sqrt(10 / 0.75);
    EXPECT_EQ(Pixel(Px(t), Py(0.45)), QColor(Qt::red));
    EXPECT_NE(Pixel(Px(0.5), Py(0.45)), QColor(Qt::red));
}

TEST_F(ContinuousTest, CheckBoxCountsOnlyForStudentT) {
    Select(form->RadioButton2);
    form->CheckBox1->setChecked(true);
    // Normal with a threshold that would be refused as a coefficient.
    Run({"normal", {"0", "1"}, true, "0.5"});
    EXPECT_EQ(Panels(), QStringList({" <: 0.69146", " 2*: 0.61708", " >: 0.30854"}));
    Run({"chi-square", {"2"}, true, "3"});
    EXPECT_EQ(Panel(0), " <: 0.77687");
    // Hidden after Label1 was clicked, the tick still counts for t.
    Select(form->RadioButton2);
    Type(form->Edit1, "10");
    QTest::mouseClick(form->Label1, Qt::LeftButton);
    ASSERT_FALSE(form->CheckBox1->isVisible());
    Type(form->Edit5, "0.5");
    Enter();
    EXPECT_EQ(Panel(0), " <: 0.95107");
}

TEST_F(ContinuousTest, MalformedParameterLeavesDrawingAndReport) {
    Normal("0", "1", "1.96");
    const QStringList report = Panels();
    const QImage image = form->Canvas()->Image();
    struct Case {
        Input in;
        QString message;
    };
    const Case cases[] = {
        {{"normal", {"0", "en"}, false, "1"}, "'en' is not a valid floating point value."},
        {{"chi-square", {"2.5"}, false, "1"}, "'2.5' is not a valid integer value."},
        {{"F", {"3", ""}, false, "1"}, "'' is not a valid integer value."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        DialogRecorder dialogs;
        Run(c.in);
        ASSERT_EQ(dialogs.seen.size(), size_t(1));
        EXPECT_EQ(dialogs.seen[0].text, c.message);
        EXPECT_EQ(Panels(), report);
        EXPECT_EQ(form->Canvas()->Image(), image);
    }
}

TEST_F(ContinuousTest, FloatingPointFaultsEndTheCommandWhereTheyHappen) {
    Normal("0", "1", "1.96");
    const QStringList report = Panels();
    const QImage image = form->Canvas()->Image();
    {
        // Before the strip is cleared: the t density's constant from df 343, sd = 0.
        DialogRecorder dialogs;
        Run({"t", {"343"}, false, "1"});
        Normal("0", "0", "1");
        ASSERT_EQ(dialogs.seen.size(), size_t(2));
        EXPECT_EQ(dialogs.seen[0].text, "Floating point overflow.");
        EXPECT_EQ(dialogs.seen[1].text, "Floating point division by zero.");
        EXPECT_EQ(Panels(), report);
        EXPECT_EQ(form->Canvas()->Image(), image);
    }
    {
        // After it: the chi-square window's density at x = df overflows from df 258.
        DialogRecorder dialogs;
        Run({"chi-square", {"258"}, false, "250"});
        ASSERT_EQ(dialogs.seen.size(), size_t(1));
        EXPECT_EQ(dialogs.seen[0].text, "Floating point overflow.");
        EXPECT_EQ(Panels(), report);
        EXPECT_TRUE(StripIsEmpty());
    }
    // The program goes on.
    Run({"t", {"342"}, false, "0"});
    EXPECT_EQ(Panels(), QStringList({" <: 0.50000", " 2*: 1.00000", " >: 0.50000"}));
}

TEST_F(ContinuousTest, FatalNumericConditionShowsItsMessageAndEndsTheProcess) {
    auto run = [this] {
        // Where the death test forks, Qt's painting may hand work to pooled threads that the
        // child has not got, and wait for them for ever; the child has nothing to show.
        form->setUpdatesEnabled(false);
        InstallFatalErrorBox();
        // The process ends inside the box's command: the box can only be seen on the way.
        DialogRecorder dialogs([](QMessageBox& box) {
            std::fprintf(stderr, "box [%s] %s\n", qPrintable(box.windowTitle()),
                         qPrintable(box.text()));
        });
        Run({"chi-square", {"1000"}, false, "1000"});
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
                std::string("box \\[Error\\] ") + GserLimitMessage);
}

} // namespace
