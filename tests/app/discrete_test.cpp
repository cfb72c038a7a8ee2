// The binomial and Poisson distributions: figures, world windows and bars of the core's
// calculation drawn on a bare form, and their cases of the shared table through the window.
#include "app/drawing.h"
#include "core/calculation.h"
#include "core/fpu.h"
#include "plot/plotcanvas.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "vcl/sysutils.h"

#include <QApplication>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/poisson.hpp>

// After Boost.Math, whose quantiles call support() as found where they are defined: the tests'
// namespace support must not be there yet.
#include "calculation_table.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fenv.h>

namespace {

enum class Dist { Binomial, Poisson };

struct Parameters {
    Dist dist;
    int n;    // binomial
    double p; // binomial p, or the Poisson mean
    double threshold;
};

std::string Describe(const Parameters& c) {
    char text[120];
    if (c.dist == Dist::Binomial)
        std::snprintf(text, sizeof text, "binomial n = %d, p = %.10g, threshold %.10g", c.n, c.p,
                      c.threshold);
    else
        std::snprintf(text, sizeof text, "Poisson mu = %.10g, threshold %.10g", c.p, c.threshold);
    return text;
}

// The main window's layout: a client area of 367 x 428 with the status bar's 22 pixels
// below the plot, pen width 2.
class DiscreteTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<vcl::TForm>();
        form->resize(367, 428);
        form->show();
        QApplication::processEvents();
        ASSERT_EQ(form->ClientRect().Width(), 367);
        ASSERT_EQ(form->ClientRect().Height(), 428);
        plot = std::make_unique<PlotCanvas>(form.get());
        plot->SetPenWidth(2);
        plot->SetBottomMargin(22);
        background = vcl::ColorToQColor(canvas().Brush.Color).rgb();
    }

    vcl::TCanvas& canvas() { return *form->Canvas(); }

    // Clears the strip, as the command does, and runs the calculation with its drawing.
    core::Figures Run(const Parameters& c) {
        canvas().FillRect(form->ClientRect());
        core::Input in;
        in.threshold = c.threshold;
        if (c.dist == Dist::Binomial)
            in.parameters = {static_cast<double>(c.n), c.p};
        else
            in.parameters = {c.p, 0};
        core::Result result = core::Begin(
            core::DistributionNamed(c.dist == Dist::Binomial ? "binomial" : "Poisson"), in);
        Draw(*plot, result);
        return result.figures;
    }

    bool IsBackground(int x, int y) { return canvas().PixelAt(x, y).rgb() == background; }

    bool ImageIsBlank() {
        const QImage& image = canvas().Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    return false;
        return true;
    }

    // The first row from the top that is drawn in column x, or -1.
    int TopOfColumn(int x) {
        for (int y = 0; y < form->height(); ++y)
            if (!IsBackground(x, y))
                return y;
        return -1;
    }

    std::unique_ptr<vcl::TForm> form;
    std::unique_ptr<PlotCanvas> plot;
    QRgb background = 0;
};

double BinomialP(int n, double p, int i) {
    return boost::math::pdf(boost::math::binomial(n, p), i);
}

double E4(double factor) {
    return factor * std::exp(-4.0);
}

TEST_F(DiscreteTest, FiguresAndWorldWindow) {
    const boost::math::poisson two(2.0);
    const double below10 = boost::math::cdf(two, 9);
    struct Case {
        Parameters in;
        double lower, middle, upper;
        double xmax, ymax;
    };
    const double half = 3.8 * 252 / 1024;
    const Case cases[] = {
        {{Dist::Binomial, 10, 0.5, 3}, 56. / 1024, 120. / 1024, 848. / 1024, 10.05, half},
        {{Dist::Binomial, 10, 0.5, 3.9}, 56. / 1024, 120. / 1024, 848. / 1024, 10.05, half},
        {{Dist::Binomial, 10, 0.5, 5}, 386. / 1024, 252. / 1024, 386. / 1024, 10.05, half},
        {{Dist::Binomial, 10, 0.5, -0.5}, 0, 1. / 1024, 1023. / 1024, 10.05, half},
        {{Dist::Binomial, 10, 0.5, -1}, 0, 0, 1, 10.05, half},
        {{Dist::Binomial, 10, 0.5, 11}, 1, 0, 0, 10.05, half},
        {{Dist::Binomial, 10, 0.5, 10}, 1023. / 1024, 1. / 1024, 0, 10.05, half},
        {{Dist::Binomial, 0, 0.3, 0}, 0, 1, 0, 0.05, 3.8},
        {{Dist::Binomial, 0, 0.3, 1}, 1, 0, 0, 0.05, 3.8},
        // m = trunc(10 * 0.3) is 2 (the double nearest 0.3 lies below it), so the height
        // follows P(2), not the taller P(3).
        {{Dist::Binomial, 10, 0.3, 2},
         BinomialP(10, 0.3, 0) + BinomialP(10, 0.3, 1),
         BinomialP(10, 0.3, 2),
         1 - BinomialP(10, 0.3, 0) - BinomialP(10, 0.3, 1) - BinomialP(10, 0.3, 2),
         10.05,
         3.8 * BinomialP(10, 0.3, 2)},
        {{Dist::Poisson, 0, 4, 3}, E4(13), E4(32. / 3), 1 - E4(71. / 3), 14.05, 3.8 * E4(32. / 3)},
        {{Dist::Poisson, 0, 4, -0.5}, 0, E4(1), 1 - E4(1), 14.05, 3.8 * E4(32. / 3)},
        {{Dist::Poisson, 0, 4, -1}, 0, 0, 1, 14.05, 3.8 * E4(32. / 3)},
        {{Dist::Poisson, 0, 2, 20}, below10, 0, 1 - below10, 9.05, 3.8 * 2 * std::exp(-2.0)},
        {{Dist::Poisson, 0, 0, 0}, 0, 1, 0, 0.05, 3.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.in));
        const core::Figures calc = Run(c.in);
        EXPECT_NEAR(calc.lower, c.lower, 1e-12);
        EXPECT_NEAR(calc.middle, c.middle, 1e-12);
        EXPECT_NEAR(calc.upper, c.upper, 1e-12);
        EXPECT_FALSE(calc.twoSided);
        EXPECT_EQ(plot->GetXMin(), -0.05);
        EXPECT_EQ(plot->GetYMin(), 0);
        EXPECT_DOUBLE_EQ(plot->GetXMax(), c.xmax);
        EXPECT_NEAR(plot->GetYMax(), c.ymax, 1e-12 * c.ymax);
        EXPECT_EQ(canvas().Pen.Color, vcl::clBlack);
        // A threshold below 0, or above n, draws no bar.
        const int k = vcl::Trunc(c.in.threshold);
        EXPECT_EQ(ImageIsBlank(), k < 0 || (c.in.dist == Dist::Binomial && k > c.in.n));
    }
    // All terms are exact for p = 1/2: nothing is left above the last value.
    EXPECT_EQ(Run({Dist::Binomial, 10, 0.5, 10}).upper, 0);
}

TEST_F(DiscreteTest, BarsStandAtEachValueWithTheThresholdInRed) {
    Run({Dist::Binomial, 10, 0.5, 3});
    const int base = plot->PixelY(0);
    ASSERT_EQ(base, 406);
    int runs = 0;
    for (int x = 0; x < 367; ++x)
        if (!IsBackground(x, base - 2) && (x == 0 || IsBackground(x - 1, base - 2)))
            ++runs;
    EXPECT_EQ(runs, 11);

    const double coefficients[] = {1, 10, 45, 120, 210, 252, 210, 120, 45, 10, 1};
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const int x = plot->PixelX(i);
        const int top = plot->PixelY(coefficients[i] / 1024);
        EXPECT_NEAR(TopOfColumn(x), top, 1);
        const QColor colour = i == 3 ? QColor(Qt::red) : QColor(Qt::black);
        EXPECT_EQ(canvas().PixelAt(x, (top + base) / 2), colour);
        EXPECT_EQ(canvas().PixelAt(x, base - 1), colour);
        EXPECT_TRUE(IsBackground(x, base + 3));
        if (i < 10) {
            EXPECT_TRUE(IsBackground(x + 15, base - 2)); // the gap to the next bar
        }
    }
    // The peak m = 5 rises to 1/3.8 of the height above the base line.
    EXPECT_NEAR(TopOfColumn(plot->PixelX(5)), 406 - 406 / 3.8, 1.5);
}

TEST_F(DiscreteTest, OverflowEndsTheCommandBeforeAnyBar) {
    const Parameters cases[] = {
        {Dist::Binomial, 1030, 0.5, 3},    // C(1030, 515) exceeds the double range
        {Dist::Binomial, INT_MAX, 0.5, 3}, //
        {Dist::Poisson, 0, 720, 3},        // 720^720 / 720!
        {Dist::Poisson, 0, 1e10, 3},       //
        {Dist::Poisson, 0, -800, 3},       // e^800
    };
    for (const Parameters& c : cases) {
        SCOPED_TRACE(Describe(c));
        try {
            Run(c);
            ADD_FAILURE() << "no error";
        } catch (const vcl::EOverflow& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
        EXPECT_EQ(fegetexcept(), 0);
        EXPECT_TRUE(ImageIsBlank());
    }
}

TEST_F(DiscreteTest, BarsFarFromZeroAreDrawn) {
    // P(0) = 1e-320: the bars of 150 ... 160, 2.3 pixels apart, carry all the weight.
    Run({Dist::Binomial, 160, 0.99, 157});
    for (int i = 152; i <= 160; ++i) {
        SCOPED_TRACE(i);
        const int x = plot->PixelX(i);
        const int top = plot->PixelY(BinomialP(160, 0.99, i));
        EXPECT_NEAR(TopOfColumn(x), top, 1);
        EXPECT_EQ(canvas().PixelAt(x, (top + 406) / 2),
                  i == 157 ? QColor(Qt::red) : QColor(Qt::black));
    }
    EXPECT_EQ(TopOfColumn(plot->PixelX(100)), -1);
}

TEST_F(DiscreteTest, CertainSuccessGivesNotANumber) {
    core::Figures calc = Run({Dist::Binomial, 10, 1, 5});
    EXPECT_TRUE(std::isnan(calc.lower));
    EXPECT_TRUE(std::isnan(calc.middle));
    EXPECT_TRUE(std::isnan(calc.upper));
    EXPECT_EQ(vcl::Format(" %7.5f", calc.middle), QStringLiteral("     NAN"));
    // P(0) = 0 is no bar; every later bar is a not-a-number, drawn the full height.
    EXPECT_TRUE(IsBackground(plot->PixelX(0), 300));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(canvas().PixelAt(plot->PixelX(i), 10),
                  i == 5 ? QColor(Qt::red) : QColor(Qt::black))
            << i;

    calc = Run({Dist::Binomial, 10, 1, 0});
    EXPECT_EQ(calc.lower, 0);
    EXPECT_EQ(calc.middle, 0);
    EXPECT_EQ(calc.upper, 1);

    calc = Run({Dist::Binomial, INT_MAX, 1, INT_MAX});
    EXPECT_TRUE(std::isnan(calc.lower));
    EXPECT_TRUE(std::isnan(calc.middle));
    EXPECT_TRUE(std::isnan(calc.upper));
    EXPECT_EQ(canvas().PixelAt(plot->PixelX(INT_MAX), 200), QColor(Qt::red));
    EXPECT_EQ(canvas().PixelAt(100, 200), QColor(Qt::black));
    EXPECT_EQ(canvas().Pen.Color, vcl::clBlack);
}

// Not-a-number bars are drawn once per pixel column; the picture must be the one every bar
// drawn in turn gives.
TEST_F(DiscreteTest, NotANumberBarsGiveThePictureOfEveryBar) {
    const int n = 5000;
    Run({Dist::Binomial, n, 1, 0});
    int lastOfColumn = 2500;
    while (plot->PixelX(lastOfColumn + 1) == plot->PixelX(2500))
        ++lastOfColumn;
    ASSERT_GT(lastOfColumn, 2500);
    for (int k : {2500, lastOfColumn}) {
        SCOPED_TRACE(k);
        Run({Dist::Binomial, n, 1, static_cast<double>(k)});
        const QImage picture = canvas().Image().copy();

        canvas().FillRect(form->ClientRect());
        const double nan = std::nan("");
        for (int i = 0; i <= n; ++i) {
            plot->SetPenColor(i == k ? vcl::clRed : vcl::clBlack);
            plot->Line(i, 0, i, i == 0 ? 0 : nan);
        }
        plot->SetPenColor(vcl::clBlack);
        EXPECT_TRUE(picture == canvas().Image());
        // The red bar shows only where it is the last of its column (the wide pen of the next
        // column covers part of it).
        const int x = plot->PixelX(k);
        bool red = false;
        for (int dx = -1; dx <= 1; ++dx)
            red = red || canvas().PixelAt(x + dx, 200) == QColor(Qt::red);
        EXPECT_EQ(red, k == lastOfColumn);
    }
}

double PolynomialTerm(int n, double p, int i) {
    long double coefficient = 1;
    for (int j = 0; j < i; ++j)
        coefficient = coefficient * (n - j) / (j + 1);
    return static_cast<double>(coefficient * std::pow(static_cast<long double>(p), i) *
                               std::pow(1 - static_cast<long double>(p), n - i));
}

// Parameters outside the distributions go into the formulas as they are: they give figures
// that are no probabilities or one of the class library's errors, and always end.
TEST_F(DiscreteTest, HostileParametersEnd) {
    core::Figures calc = Run({Dist::Binomial, -5, 0.5, 0});
    EXPECT_EQ(calc.lower, 1);
    EXPECT_EQ(calc.upper, 0);
    EXPECT_EQ(plot->GetXMax(), -4.95);
    EXPECT_DOUBLE_EQ(plot->GetYMax(), 3.8 * 32);
    EXPECT_TRUE(ImageIsBlank());
    calc = Run({Dist::Binomial, -5, 0.5, -1});
    EXPECT_EQ(calc.lower, 0);
    EXPECT_EQ(calc.upper, 1);

    calc = Run({Dist::Binomial, 10, -0.5, 3});
    const double lower =
        PolynomialTerm(10, -0.5, 0) + PolynomialTerm(10, -0.5, 1) + PolynomialTerm(10, -0.5, 2);
    EXPECT_NEAR(calc.lower, lower, 1e-12 * std::fabs(lower));
    EXPECT_NEAR(calc.middle, PolynomialTerm(10, -0.5, 3), 1e-9);
    EXPECT_NEAR(calc.upper, (1 - lower) - PolynomialTerm(10, -0.5, 3), 1e-9);
    EXPECT_DOUBLE_EQ(plot->GetYMax(), 3.8 * -32 * std::pow(1.5, 15));

    calc = Run({Dist::Poisson, 0, -3, 0});
    EXPECT_EQ(calc.lower, 0);
    EXPECT_DOUBLE_EQ(calc.middle, std::exp(3.0));
    EXPECT_DOUBLE_EQ(calc.upper, 1 - std::exp(3.0));
    EXPECT_EQ(plot->GetXMax(), 0.05); // no square root: one bar, at 0
    calc = Run({Dist::Poisson, 0, -3, 2});
    EXPECT_DOUBLE_EQ(calc.lower, std::exp(3.0));
    EXPECT_EQ(calc.middle, 0);

    // m > n makes the coefficient, and with it the window's height, 0.
    for (const Parameters& c : {Parameters{Dist::Binomial, 10, 2, 3},
                                Parameters{Dist::Binomial, 2000000000, 1.0000000005, 3}}) {
        SCOPED_TRACE(Describe(c));
        EXPECT_THROW(Run(c), vcl::EZeroDivide);
        EXPECT_EQ(fegetexcept(), 0);
    }
}

// The reports as the status bar writes them; FiguresAndWorldWindow checks the exact figures.
TEST_F(CalculationTableTest, BarsOfTheSharedTable) {
    CheckCalculations(core::Shape::Bars);
}

} // namespace
