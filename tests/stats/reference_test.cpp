// The unit against a second, independent evaluation of the same algorithms (reference.h).
// Both follow the same series, fractions, constants and convergence tests, so they agree to
// rounding; a changed constant, a different stopping step, a switch taken on the other side
// of its tie or a factor in another place shows up many orders of magnitude above that.
//
// A probability the unit forms as 1 - X has an absolute, not a relative, rounding error, so a
// probability is compared relative to the larger of itself and its complement.
#include "reference.h"
#include "stats/density.h"
#include "worst_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

// About 450 times the double epsilon of 2.2e-16, which leaves room for rounding to build up.
// WorstError divides each difference by its own scale before comparing it with this limit.
constexpr double Agreement = 1e-13;

// The logarithm passes through zero at 1 and 2, where a purely relative error would blow up, so
// the Logarithm scale never divides by less than 1.
TEST(Reference, LnGamma) {
    WorstError check("LNGAMMA", WorstError::Logarithm);
    for (int i = 1; i <= 6000; ++i)
        check.Add(LNGAMMA(i * 0.05), reference::LnGamma(i * 0.05), i * 0.05);
    for (double x : {1e-3, 1e3, 1e5, 5e6})
        check.Add(LNGAMMA(x), reference::LnGamma(x), x);
    // Checked once after the loops: a NaN recorded at any point stays the worst and fails here,
    // and so does an empty grid.
    check.ExpectAtMost(Agreement);
}

TEST(Reference, GammaP) {
    WorstError check("GAMMP", WorstError::Probability);
    for (int i = 1; i <= 240; ++i) {
        const double a = i * 0.25;
        for (int j = 0; j <= 800; ++j) {
            // Quarters and eighths are exact in binary, so a = 0.25 meets its switch point 1.25 at
            // j = 10 without rounding.
            const double x = j * 0.125; // reaches every x = a + 1 exactly
            check.Add(GAMMP(a, x), reference::GammaP(a, x), a, x);
        }
        // The neighbour below a + 1 takes the series; the tie itself and the neighbour above take
        // the continued fraction.
        for (double x : {std::nextafter(a + 1, 0.0), std::nextafter(a + 1, 1e9)})
            check.Add(GAMMP(a, x), reference::GammaP(a, x), a, x);
    }
    check.ExpectAtMost(Agreement);
}

TEST(Reference, ErrorFunctionAndNormalCdf) {
    WorstError erf("ERRFUNC", WorstError::Probability);
    // With i / 128 the square is exact in double too, so forming it adds no rounding of its own.
    for (int i = -800; i <= 800; ++i)
        erf.Add(ERRFUNC(i / 128.0), reference::Erf(i / 128.0), i / 128.0);
    WorstError normal("NORMALP", WorstError::Probability);
    for (double mean : {-3.0, 0.0, 2.5, 100.0})
        for (double sd : {0.1, 1.0, 2.0, 15.0})
            for (int i = -800; i <= 800; ++i) {
                // Rounded once here and handed to both sides, so this rounding cannot count as a
                // difference.
                const double x = mean + i * 0.01 * sd;
                normal.Add(NORMALP(x, mean, sd), reference::NormalP(x, mean, sd), x, mean, sd);
            }
    erf.ExpectAtMost(Agreement);
    normal.ExpectAtMost(Agreement);
}

TEST(Reference, ChiSquareCdf) {
    WorstError check("CHISQP", WorstError::Probability);
    // The grid runs ten standard deviations, sqrt(2 df) each, past the mean df, plus 10: for df =
    // 2 it ends at 32.
    for (int df = 1; df <= 120; ++df)
        for (int i = 0; i * 0.125 <= df + 10 * std::sqrt(2.0 * df) + 10; ++i) {
            const double x = i * 0.125;
            check.Add(CHISQP(x, df), reference::ChiSquareP(x, df), x, df);
        }
    check.ExpectAtMost(Agreement);
}

TEST(Reference, BetaI) {
    WorstError check("BETAI", WorstError::Probability);
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 60; ++j) {
            const double a = i * 0.5, b = j * 0.5;
            // Every multiple of 1/64, among them the switch point where a = b.
            for (int k = 0; k <= 64; ++k)
                check.Add(BETAI(a, b, k / 64.0), reference::BetaI(a, b, k / 64.0), a, b, k / 64.0);
            // Most switch points miss the 1/64 grid: a = 1, b = 3 gives 1/3. The tie itself goes
            // through the symmetry, the double just below it through the direct fraction.
            const double tie = (a + 1) / (a + b + 2);
            for (double x : {tie, std::nextafter(tie, 0.0)})
                check.Add(BETAI(a, b, x), reference::BetaI(a, b, x), a, b, x);
        }
    // Shapes below the 0.5 where the grid above starts, at interior points only.
    for (double a : {0.01, 0.1, 0.3})
        for (double b : {0.01, 0.1, 0.3, 5.0})
            for (int k = 1; k < 64; ++k)
                check.Add(BETAI(a, b, k / 64.0), reference::BetaI(a, b, k / 64.0), a, b, k / 64.0);
    check.ExpectAtMost(Agreement);
}

TEST(Reference, StudentCdf) {
    WorstError check("STUDENTP", WorstError::Probability);
    // Every df up to 40, then 50, 60 and so on to 150.
    for (int df = 1; df <= 150; df += df < 40 ? 1 : 10)
        for (int i = -1000; i <= 1000; ++i)
            check.Add(STUDENTP(i * 0.01, df), reference::StudentP(i * 0.01, df), i * 0.01, df);
    check.ExpectAtMost(Agreement);
}

TEST(Reference, FisherCdf) {
    WorstError check("FISHERP", WorstError::Probability);
    for (int df1 = 1; df1 <= 40; df1 += df1 < 10 ? 1 : 3)
        for (int df2 = 1; df2 <= 40; df2 += df2 < 10 ? 1 : 3)
            for (int i = 0; i <= 160; ++i) {
                // At x = 0 the beta argument is 1, so the reference returns exactly 0.
                const double x = i / 16.0;
                check.Add(FISHERP(x, df1, df2), reference::FisherP(x, df1, df2), x, df1, df2);
            }
    check.ExpectAtMost(Agreement);
}

TEST(Reference, Densities) {
    // Six standard deviations out the density is about 1.5e-8 of its peak, so errors are measured
    // relative to the value; an absolute limit would hardly test the tails.
    WorstError normal("NORMALDENS", WorstError::Positive);
    for (double mean : {-3.0, 0.0, 100.0})
        for (double sd : {0.1, 1.0, 15.0}) {
            // NORMALDENS takes only x, so the parameters must be set before the inner loop; the
            // other three densities below follow the same order.
            SETNORMAL(mean, sd);
            for (int i = -300; i <= 300; ++i) {
                const double x = mean + i * 0.02 * sd;
                normal.Add(NORMALDENS(x), reference::NormalDensity(x, mean, sd), x, mean, sd);
            }
        }
    WorstError student("STUDENTDENS", WorstError::Positive);
    for (int df = 1; df <= 150; ++df) {
        SETSTUDENT(df);
        for (int i = -300; i <= 300; ++i)
            student.Add(STUDENTDENS(i * 0.02), reference::StudentDensity(i * 0.02, df), i * 0.02,
                        df);
    }
    WorstError chi("CHISQDENS", WorstError::Positive);
    for (int df = 1; df <= 150; ++df) {
        SETCHISQ(df);
        // Starts above zero: at x = 0 the density is infinite for df = 1 and zero for df above 2,
        // and neither gives a usable relative error.
        for (int i = 1; i <= 200; ++i) {
            const double x = i * 0.01 * (df + 20);
            chi.Add(CHISQDENS(x), reference::ChiSquareDensity(x, df), x, df);
        }
    }
    WorstError fisher("FISHERDENS", WorstError::Positive);
    for (int df1 = 1; df1 <= 40; ++df1)
        for (int df2 = 1; df2 <= 40; ++df2) {
            SETFISHER(df1, df2);
            for (int i = 1; i <= 60; ++i)
                fisher.Add(FISHERDENS(i * 0.05), reference::FisherDensity(i * 0.05, df1, df2),
                           i * 0.05, df1, df2);
        }
    normal.ExpectAtMost(Agreement);
    student.ExpectAtMost(Agreement);
    chi.ExpectAtMost(Agreement);
    fisher.ExpectAtMost(Agreement);
}

} // namespace
