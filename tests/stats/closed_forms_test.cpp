// Distribution functions at the points where their value is known in closed form, exactly or
// to a stated tolerance, and their symmetries.
#include "core/fpu.h"
#include "fatal_reporter.h"
#include "stats/density.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

const double Pi = 3.141592653589793;

// The true value is 0 at both points. Requiring a result that is close but not equal pins the
// series itself, so a shortcut returning 0 for these arguments would fail here.
TEST(LnGamma, IsTheSeriesValueNotAnExactOneAtOneAndTwo) {
    for (double x : {1.0, 2.0}) {
        EXPECT_NEAR(LNGAMMA(x), 0, 1e-9) << x;
        EXPECT_NE(LNGAMMA(x), 0) << x;
    }
    // Γ(10) is 9! = 362880.
    EXPECT_NEAR(LNGAMMA(10), std::log(362880.0), 1e-9);
}

TEST(LnGamma, StaysWithinItsApproximationErrorOfTheLibraryLogGamma) {
    // The system asks for whole and half-integer arguments; the series is good to about 2e-10
    // there, plus the rounding of a large result.
    std::vector<double> arguments;
    for (int i = 1; i <= 600; ++i)
        arguments.push_back(i * 0.5);
    for (double x : {0.05, 0.3, 1e3, 5e4, 5e6})
        arguments.push_back(x);
    for (double x : arguments) {
        const double expected = std::lgamma(x);
        // The relative part matters only for large results: at 5e6 the logarithm is about 7.2e7,
        // which allows some 2.9e-8 for rounding, while near 1 the fixed 3e-10 is nearly the whole
        // allowance.
        EXPECT_NEAR(LNGAMMA(x), expected, 3e-10 + 4e-16 * std::fabs(expected)) << x;
    }
}

TEST(Gammp, IsExactlyZeroAtZero) {
    for (double a : {1e-3, 0.5, 1.0, 2.5, 10.0, 100.0, 1e4})
        EXPECT_EQ(GAMMP(a, 0), 0.0) << a;
}

TEST(Gammp, WithShapeOneIsTheExponentialDistribution) {
    // Both sides of the switch at x = 2 are covered.
    for (int i = 0; i <= 400; ++i) {
        const double x = i * 0.1;
        EXPECT_NEAR(GAMMP(1, x), 1 - std::exp(-x), 1e-7) << x;
        // Chi-square with 2 degrees of freedom is the same exponential distribution at half the
        // argument, so one loop checks both functions, for x from 0 to 40.
        EXPECT_NEAR(CHISQP(x, 2), 1 - std::exp(-x / 2), 1e-7) << x;
    }
}

TEST(Gammp, TakesTheContinuedFractionFromXEqualsAPlusOne) {
    for (double a : {0.5, 1.0, 2.5, 3.0, 7.5, 20.0, 50.0, 150.0}) {
        const double x = a + 1; // exact for these a
        // The largest double below a + 1, so the two calls of GAMMP compared below sit directly on
        // either side of the switch.
        const double below = std::nextafter(x, 0.0);
        double series = 0;
        double fraction = 0;
        GSER(series, a, x);
        // GCF yields the upper tail, hence the complement wherever it is compared with GAMMP or
        // the series.
        GCF(fraction, a, x);
        // The two methods stop at different truncations, which shows which one ran.
        ASSERT_NE(series, 1 - fraction) << a;
        EXPECT_EQ(GAMMP(a, x), 1 - fraction) << a;
        double seriesBelow = 0;
        GSER(seriesBelow, a, below);
        EXPECT_EQ(GAMMP(a, below), seriesBelow) << a;
        // Changing method may not make a visible step in the curve, though the two results differ
        // in their last digits.
        EXPECT_NEAR(GAMMP(a, x), GAMMP(a, below), 1e-6) << a;
    }
}

TEST(ErrFunc, IsOddAndMatchesTheLibraryErrorFunction) {
    EXPECT_EQ(ERRFUNC(0), 0.0);
    // Negative zero compares equal to 0.0, so this does not check the sign of the result.
    EXPECT_EQ(ERRFUNC(-0.0), 0.0);
    for (int i = 1; i <= 600; ++i) {
        const double x = i * 0.01;
        // No tolerance here: both signs must give the same magnitude to the last bit. Only the
        // comparison with the library allows for approximation error.
        EXPECT_EQ(ERRFUNC(-x), -ERRFUNC(x)) << x;
        EXPECT_NEAR(ERRFUNC(x), std::erf(x), 3e-7) << x;
    }
}

TEST(NormalP, IsExactlyOneHalfAtTheMean) {
    for (double mean : {-1e3, -2.5, 0.0, 3.0, 1e6})
        for (double sd : {1e-3, 1.0, 7.5, 1e4})
            EXPECT_EQ(NORMALP(mean, mean, sd), 0.5) << mean << ' ' << sd;
}

TEST(NormalP, GivesTheTextbookQuantiles) {
    // The cases with another mean and deviation repeat standard ones: 13.92 with mean 10 and
    // deviation 2 is 1.96 deviations up, and -4 with mean -2 and deviation 2 is one deviation
    // down.
    struct Case {
        double x, mean, sd, expected;
    };
    // Standard normal table values, rounded to five decimals: within half a unit of the last.
    for (const Case& c :
         {Case{1.96, 0, 1, 0.97500}, Case{-1.96, 0, 1, 0.02500}, Case{1.0, 0, 1, 0.84134},
          Case{2.5758, 0, 1, 0.99500}, Case{13.92, 10, 2, 0.97500}, Case{-4, -2, 2, 0.15866},
          Case{-3, 0, 1, 0.00135}})
        EXPECT_NEAR(NORMALP(c.x, c.mean, c.sd), c.expected, 5e-6) << c.x;
}

TEST(BetaI, IsExactlyZeroAndOneAtTheEnds) {
    for (double a : {0.01, 0.5, 1.0, 3.0, 50.0, 5e5})
        for (double b : {0.01, 0.5, 1.0, 3.0, 50.0, 5e5}) {
            EXPECT_EQ(BETAI(a, b, 0), 0.0) << a << ' ' << b;
            EXPECT_EQ(BETAI(a, b, 1), 1.0) << a << ' ' << b;
        }
}

// With both shapes 1 the beta distribution is uniform on 0 to 1, so its distribution function is x
// itself.
TEST(BetaI, WithBothShapesOneIsTheIdentity) {
    for (int i = 0; i <= 1000; ++i) {
        const double x = i / 1000.0;
        EXPECT_NEAR(BETAI(1, 1, x), x, 1e-9) << x;
    }
}

TEST(BetaI, MirrorsUnderExchangeOfShapesAndComplementOfX) {
    const double shapes[] = {0.5, 1.0, 1.5, 2.0, 3.0, 4.5, 7.0, 10.0, 25.0, 60.0};
    for (double a : shapes)
        for (double b : shapes)
            for (int i = 1; i < 40; ++i) {
                // The skipped point does occur on this grid: whenever a equals b the switch lies
                // at 0.5, which is i = 20. Elsewhere one of the two calls is the complement of the
                // other's fraction, so their truncation errors cancel and 1e-12 can be asked for.
                const double x = i / 40.0;
                // At the switch point itself both calls take the complement, and the identity
                // holds only to the continued fraction's tolerance.
                if (x == (a + 1) / (a + b + 2))
                    continue;
                EXPECT_NEAR(BETAI(a, b, x) + BETAI(b, a, 1 - x), 1, 1e-12)
                    << a << ' ' << b << ' ' << x;
            }
}

const int StudentDfs[] = {1, 2, 3, 4, 5, 7, 10, 15, 30, 100, 1000, 100000, 10000000};

TEST(StudentP, IsExactlyOneHalfAtZero) {
    for (int df : StudentDfs)
        EXPECT_EQ(STUDENTP(0, df), 0.5) << df;
}

TEST(StudentP, IsSymmetricAboutZero) {
    for (int df : StudentDfs)
        for (int i = 1; i <= 500; ++i) {
            const double t = i * 0.02;
            // The tolerance is a few rounding units near 1, enough for the subtraction but not for
            // two separate approximations.
            EXPECT_NEAR(STUDENTP(-t, df), 1 - STUDENTP(t, df), 1e-15) << t << ' ' << df;
        }
}

TEST(StudentP, WithOneDegreeOfFreedomIsTheCauchyDistribution) {
    for (int i = -500; i <= 500; ++i) {
        const double t = i * 0.1;
        EXPECT_NEAR(STUDENTP(t, 1), 0.5 + std::atan(t) / Pi, 1e-8) << t;
    }
}

TEST(StudentP, GivesTheTextbookQuantiles) {
    // Each tolerance follows the number of digits quoted in the table, not the accuracy of
    // STUDENTP: 0.963 allows 5e-4 and 0.975 at 2.228 allows 5e-5.
    struct Case {
        double t;
        int df;
        double expected, tolerance;
    };
    // Student t tables: 0.95 and 0.975 quantiles and the Cauchy quartile.
    for (const Case& c :
         {Case{1, 1, 0.75, 5e-6}, Case{2, 10, 0.963, 5e-4}, Case{2.228, 10, 0.975, 5e-5},
          Case{1.812, 10, 0.95, 5e-5}, Case{-2.086, 20, 0.025, 5e-5}, Case{12.706, 1, 0.975, 5e-5}})
        EXPECT_NEAR(STUDENTP(c.t, c.df), c.expected, c.tolerance) << c.t << ' ' << c.df;
}

TEST(StudentP, StaysWithinTheIterationLimitUpToFiftyAtTenMillionDegrees) {
    // The values are discarded; what counts is that no call ends in a fatal error. The same sweep
    // runs here under a reporter that hands back the message, and again in a child process.
    const auto sweep = [] {
        // Degrees go up by one as far as 20 and then double, which covers the range in few steps.
        for (int df = 1; df <= 10000000; df = df < 20 ? df + 1 : df * 2)
            for (int i = -100; i <= 100; ++i)
                STUDENTP(i * 0.5, df);
        // Doubling from 20 last lands on 5242880, as the next value exceeds the bound, so the ten
        // million of the test's name needs its own calls at both extremes of t.
        STUDENTP(50, 10000000);
        STUDENTP(-50, 10000000);
    };
    EXPECT_EQ(testing_support::FatalMessageOf(sweep), "");
#if GTEST_HAS_DEATH_TEST
    // Through the default reporter a fatal error would end the child with status 1 and its
    // message.
    EXPECT_EXIT(
        {
            sweep();
            std::exit(0);
        },
        testing::ExitedWithCode(0), testing::IsEmpty());
#endif
}

TEST(FisherP, IsExactlyZeroAtZero) {
    for (int df1 : {1, 2, 5, 30, 1000})
        for (int df2 : {1, 2, 5, 30, 1000})
            EXPECT_EQ(FISHERP(0, df1, df2), 0.0) << df1 << ' ' << df2;
}

TEST(FisherP, WithTwoNumeratorDegreesHasItsClosedForm) {
    for (int df2 : {1, 2, 3, 5, 10, 30, 100})
        for (int i = 0; i <= 200; ++i) {
            const double x = i * 0.05;
            // For example, x = 1 with df2 = 2 gives 1 - 1/(1 + 1) = 0.5.
            EXPECT_NEAR(FISHERP(x, 2, df2), 1 - std::pow(1 + 2 * x / df2, -df2 / 2.0), 1e-8)
                << x << ' ' << df2;
        }
}

TEST(FisherP, GivesTheTextbookQuantiles) {
    struct Case {
        double x;
        int df1, df2;
        double expected, tolerance;
    };
    // F tables: 0.95 and 0.99 quantiles.
    for (const Case& c :
         {Case{3, 2, 10, 0.905, 5e-4}, Case{4.10, 2, 10, 0.95, 5e-4}, Case{3.33, 5, 10, 0.95, 5e-4},
          Case{2.69, 4, 30, 0.95, 5e-4}, Case{7.56, 1, 30, 0.99, 5e-4}})
        EXPECT_NEAR(FISHERP(c.x, c.df1, c.df2), c.expected, c.tolerance)
            << c.x << ' ' << c.df1 << ' ' << c.df2;
}

// Has the plain function signature that RunFpuStep takes; the pointer is unused and null is
// passed. Results are dropped because only the floating-point flags raised on the way matter.
void RunNormalUse(void*) {
    for (int i = -400; i <= 400; ++i) {
        const double x = i * 0.05;
        NORMALP(x, 0, 1);
        // Between 8000 and 12000 deviations below the mean, so the far tail has to come out
        // without an overflow.
        NORMALP(x, 100, 0.01);
        for (int df : {1, 2, 3, 10, 30, 100, 1000}) {
            STUDENTP(x, df);
            CHISQP(std::fabs(x) * 5, df);
            FISHERP(std::fabs(x), df, 7);
            FISHERP(std::fabs(x), 3, df);
        }
    }
    for (int df : {1, 2, 3, 10, 100, 342}) {
        // The density reads what this call stored, so it must come before the loop. 342 is the
        // largest degree whose constant can be formed: the density tests show 343 overflowing.
        SETSTUDENT(df);
        for (int i = 0; i <= 100; ++i)
            STUDENTDENS(-3 + i * 0.06);
    }
    for (int df : {1, 2, 3, 10, 100, 200}) {
        SETCHISQ(df);
        const double s = 3 * std::sqrt(2.0 * df);
        // The range is three standard deviations either side of the mean df, the variance being 2
        // df. For df = 1 that would begin at about -3.24, so it is held at 0.01, off the point 0
        // where that density is infinite.
        const double a = std::fmax(df - s, 0.01);
        for (int i = 0; i <= 100; ++i)
            CHISQDENS(a + i * (df + s - a) / 100);
    }
    // The last degree at which the power factor survives at x = df; at 258 it overflows.
    SETCHISQ(257);
    CHISQDENS(257);
    for (int df1 : {1, 2, 3, 10, 100})
        for (int df2 : {1, 2, 3, 10, 100, 200}) {
            SETFISHER(df1, df2);
            // With one numerator degree the density is infinite at 0, which would raise a flag, so
            // the curve starts at 0.05; from two degrees on it can start at 0.
            const double x0 = df1 <= 1 ? 0.05 : 0;
            for (int i = 0; i <= 100; ++i)
                FISHERDENS(x0 + i * (3 - x0) / 100);
        }
    // A narrow curve has a high peak, here about 399, and the points run three deviations either
    // side of it.
    SETNORMAL(0, 1e-3);
    for (int i = 0; i <= 100; ++i)
        NORMALDENS(-3e-3 + i * 6e-5);
}

TEST(FloatingPoint, NormalUseRaisesNoDivisionByZeroOrOverflow) {
    // The window calls these in numeric steps that end the command on either flag; over what a
    // user types, nothing may raise them.
    EXPECT_EQ(core::RunFpuStep(RunNormalUse, nullptr), core::FpuFault::None);
}

} // namespace
