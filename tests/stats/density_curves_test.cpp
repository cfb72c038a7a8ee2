// The four density curves: known values, total mass, the prepared state, and the range limits
// their separately formed factors have.
#include "core/fpu.h"
#include "stats/density.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

namespace {

const double Pi = 3.141592653589793;

TEST(NormalDensity, PeaksAtOneOverRootTwoPiWithTheProgramsPi) {
    const double peak = 1 / std::sqrt(2 * 3.14159265358979);
    SETNORMAL(0, 1);
    EXPECT_EQ(NORMALDENS(0), peak);
    SETNORMAL(10, 2);
    EXPECT_EQ(NORMALDENS(10), peak / 2);
    // One standard deviation either side.
    EXPECT_EQ(NORMALDENS(8), NORMALDENS(12));
    EXPECT_NEAR(NORMALDENS(12), std::exp(-0.5) * peak / 2, 1e-16);
}

TEST(StudentDensity, WithOneDegreeOfFreedomIsTheCauchyDensity) {
    SETSTUDENT(1);
    EXPECT_NEAR(STUDENTDENS(0), 1 / Pi, 1e-10);
    for (double x : {-30.0, -2.0, -0.5, 0.7, 3.0, 100.0})
        EXPECT_NEAR(STUDENTDENS(x), 1 / (Pi * (1 + x * x)), 1e-10) << x;
}

TEST(ChiSquareDensity, WithTwoDegreesOfFreedomIsHalfTheExponential) {
    SETCHISQ(2);
    EXPECT_NEAR(CHISQDENS(0), 0.5, 1e-9);
    for (int i = 0; i <= 400; ++i) {
        const double x = i * 0.1;
        const double expected = 0.5 * std::exp(-x / 2);
        EXPECT_NEAR(CHISQDENS(x), expected, 1e-9 * expected) << x;
    }
}

TEST(ChiSquareDensity, HasItsClosedFormsAtSmallDegrees) {
    SETCHISQ(4);
    EXPECT_NEAR(CHISQDENS(2), std::exp(-1.0) / 2, 1e-9);
    SETCHISQ(3);
    EXPECT_EQ(CHISQDENS(0), 0.0);
    // x^(1/2) e^(-x/2) / √(2π)
    EXPECT_NEAR(CHISQDENS(1.5), std::sqrt(1.5) * std::exp(-0.75) / std::sqrt(2 * Pi), 1e-10);
    SETCHISQ(1);
    EXPECT_TRUE(std::isinf(CHISQDENS(0)));
}

TEST(FisherDensity, StartsAtOneWithTwoNumeratorDegreesAndAtZeroWithThree) {
    for (int df2 = 1; df2 <= 300; ++df2) {
        SETFISHER(2, df2);
        EXPECT_NEAR(FISHERDENS(0), 1, 1e-9) << df2;
        SETFISHER(3, df2);
        EXPECT_EQ(FISHERDENS(0), 0.0) << df2;
    }
    SETFISHER(1, 5);
    EXPECT_TRUE(std::isinf(FISHERDENS(0)));
}

// ∫ f over (0, ∞) as ∫ f(e^s) e^s ds for s from -60 to `to`, by 8-point Gauss-Legendre on short
// panels. The ends must hold no mass worth counting, and `to` must stay below where the
// density's powers overflow.
double IntegrateOverPositiveAxis(double (*f)(double), double to = 50) {
    static const double node[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                   0.9602898564975363};
    static const double weight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                     0.1012285362903763};
    const double from = -60, width = 0.05;
    double sum = 0;
    for (int panel = 0; from + panel * width < to; ++panel) {
        const double mid = from + (panel + 0.5) * width;
        for (int k = 0; k < 4; ++k)
            for (double sign : {-1.0, 1.0}) {
                const double s = mid + sign * node[k] * width / 2;
                sum += weight[k] * f(std::exp(s)) * std::exp(s);
            }
    }
    return sum * width / 2;
}

// The tolerance is the log-gamma series' own accuracy in the constants.
const double MassTolerance = 2e-9;

TEST(NormalDensity, IntegratesToOne) {
    for (double mean : {0.0, 10.0, -3.0})
        for (double sd : {1.0, 2.0, 0.25}) {
            SETNORMAL(mean, sd);
            // Simpson's rule over twelve standard deviations either side.
            const int n = 4800;
            const double a = mean - 12 * sd, h = 24 * sd / n;
            double sum = NORMALDENS(a) + NORMALDENS(a + n * h);
            for (int i = 1; i < n; ++i)
                sum += (i % 2 ? 4 : 2) * NORMALDENS(a + i * h);
            // Its constant has no gamma value in it; only π's fifteenth digit counts.
            EXPECT_NEAR(sum * h / 3, 1, 1e-12) << mean << ' ' << sd;
        }
}

TEST(StudentDensity, IntegratesToOne) {
    for (int df : {1, 2, 3, 5, 10, 30, 100, 300}) {
        SETSTUDENT(df);
        EXPECT_NEAR(2 * IntegrateOverPositiveAxis(STUDENTDENS), 1, MassTolerance) << df;
    }
}

TEST(ChiSquareDensity, IntegratesToOne) {
    for (int df : {1, 2, 3, 4, 5, 10, 30, 100, 150}) {
        SETCHISQ(df);
        const double to = std::fmin(50, 1200.0 / df); // x^(df/2) stays finite
        EXPECT_NEAR(IntegrateOverPositiveAxis(CHISQDENS, to), 1, MassTolerance) << df;
    }
}

TEST(FisherDensity, IntegratesToOne) {
    for (int df1 : {1, 2, 3, 5, 12, 40})
        for (int df2 : {1, 2, 3, 7, 30, 120}) {
            // With df1 large against df2 = 1 the powers overflow before the heavy tail has
            // run out.
            if (df1 == 40 && df2 == 1)
                continue;
            SETFISHER(df1, df2);
            // (1 + y)^((df1 + df2)/2) stays finite.
            const double to = std::fmin(50, 600.0 / ((df1 + df2) / 2.0));
            EXPECT_NEAR(IntegrateOverPositiveAxis(FISHERDENS, to), 1, MassTolerance)
                << df1 << ' ' << df2;
        }
}

TEST(Densities, EachPrepareRoutineWritesOnlyItsOwnCurve) {
    struct Curve {
        std::string name;
        double (*density)(double);
        std::function<void()> prepare, prepareOther;
    };
    const Curve curves[] = {
        {"normal", NORMALDENS, [] { SETNORMAL(1, 2); }, [] { SETNORMAL(-5, 0.1); }},
        {"t", STUDENTDENS, [] { SETSTUDENT(3); }, [] { SETSTUDENT(40); }},
        {"chi-square", CHISQDENS, [] { SETCHISQ(3); }, [] { SETCHISQ(5); }},
        {"F", FISHERDENS, [] { SETFISHER(4, 9); }, [] { SETFISHER(1, 2); }},
    };
    const double points[] = {0.3, 1.0, 2.5};
    for (const Curve& curve : curves) {
        for (const Curve& each : curves)
            each.prepare();
        double before[3];
        for (int i = 0; i < 3; ++i)
            before[i] = curve.density(points[i]);
        // The others' parameters change; this curve does not.
        for (const Curve& other : curves)
            if (&other != &curve)
                other.prepareOther();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(curve.density(points[i]), before[i]) << curve.name << ' ' << points[i];
        // Its own second preparation replaces the first.
        curve.prepareOther();
        EXPECT_NE(curve.density(points[1]), before[1]) << curve.name;
    }
}

// Each density reads what its SET routine stored: its parameters and its constant, seen where
// the formula reduces to the constant.
TEST(Densities, PrepareRoutinesStoreTheirParameters) {
    SETNORMAL(-1.5, 0.25);
    SETSTUDENT(12);
    SETCHISQ(7);
    SETFISHER(3, 8);
    const double peak = 1 / (0.25 * std::sqrt(2 * Pi));
    EXPECT_NEAR(NORMALDENS(-1.5), peak, 1e-15 * peak);
    EXPECT_NEAR(NORMALDENS(-1.25), peak * std::exp(-0.5), 1e-15 * peak);
    // Γ(6.5) / (Γ(6) √(12π)), 1 / (2^3.5 Γ(3.5)), Γ(5.5) / (Γ(1.5) Γ(4)) · 3/8 by the library,
    // to the log-gamma series' accuracy: the densities at 0, at 1 and where 3x/8 = 1.
    const double student = std::exp(std::lgamma(6.5) - std::lgamma(6.0)) / std::sqrt(12 * Pi);
    const double chi = 1 / (std::pow(2, 3.5) * std::tgamma(3.5));
    const double fisher = std::tgamma(5.5) / (std::tgamma(1.5) * std::tgamma(4)) * 3 / 8;
    EXPECT_NEAR(STUDENTDENS(0), student, 1e-9 * student);
    EXPECT_NEAR(CHISQDENS(1), chi * std::exp(-0.5), 1e-9 * chi);
    EXPECT_NEAR(FISHERDENS(8.0 / 3), fisher / std::pow(2, 5.5), 1e-9 * fisher);
}

// As a step of the calculation sees it, with the processor's flags or the checked arithmetic.
bool Overflows(const std::function<void()>& step) {
    return core::RunFpuStep([](void* f) { (*static_cast<const std::function<void()>*>(f))(); },
                            const_cast<std::function<void()>*>(&step)) == core::FpuFault::Overflow;
}

TEST(Densities, GammaValuesOverflowWhereTheirArgumentReaches172) {
    // Each gamma value is formed on its own, so the constants overflow from Γ(172) on even
    // where the quotient would fit.
    EXPECT_FALSE(Overflows([] { SETSTUDENT(342); }));
    EXPECT_TRUE(Overflows([] { SETSTUDENT(343); }));
    EXPECT_FALSE(Overflows([] { SETCHISQ(343); }));
    EXPECT_TRUE(Overflows([] { SETCHISQ(344); }));
    EXPECT_FALSE(Overflows([] { SETFISHER(1, 340); }));
    EXPECT_TRUE(Overflows([] { SETFISHER(172, 172); })); // Γ(172) / Γ(86)² would fit
    // The power factor of the chi-square density at x = df.
    SETCHISQ(257);
    EXPECT_FALSE(Overflows([] { CHISQDENS(257); }));
    SETCHISQ(258);
    EXPECT_TRUE(Overflows([] { CHISQDENS(258); }));
    // Both powers of the F density when df1 is large against df2.
    SETFISHER(250, 1);
    EXPECT_TRUE(Overflows([] { FISHERDENS(3); }));
}

// The exponents -(df + 1)/2, (df - 2)/2 and (df1 + df2)/2 take the whole int range: formed
// without overflowing an int (the sanitizer build checks that), they reach the formulas, where
// the gamma values of so many degrees of freedom overflow and the densities are no numbers.
TEST(Densities, DegreeSumsAtTheEndsOfTheIntegerRange) {
    SETSTUDENT(INT_MAX);
    EXPECT_FALSE(std::isfinite(STUDENTDENS(1)));
    SETCHISQ(INT_MIN);
    EXPECT_FALSE(std::isfinite(CHISQDENS(1)));
    SETFISHER(INT_MAX, INT_MAX);
    EXPECT_FALSE(std::isfinite(FISHERDENS(1)));
    SETFISHER(2, INT_MAX);
    EXPECT_FALSE(std::isfinite(FISHERDENS(1)));
}

} // namespace
