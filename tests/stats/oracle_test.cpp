// Accuracy against Boost.Math over grids of the inputs a user types. The unit's series and
// continued fractions stop at a relative change below EPS = 3e-7, so a probability may be off
// by a few tenths of a millionth: the calculator's five decimals agree with the exact value
// except where the exact value lies that close to a rounding boundary.
#include "fatal_reporter.h"
#include "stats/density.h"

#include "worst_error.h"
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

namespace bm = boost::math;

// Largest absolute error allowed: the convergence tolerance, with room for slow convergence
// near x = a + 1, where the continued fraction's remainder exceeds its last step.
constexpr double AbsoluteTolerance = 2 * EPS;
// Share of grid points whose five-decimal rounding may differ from the exact value's.
constexpr double RoundingDisagreementShare = 0.01;

std::string At(double x, double p, double q = NAN) {
    std::ostringstream out;
    out << "x=" << x << " p=" << p;
    if (!std::isnan(q))
        out << " q=" << q;
    return out.str();
}

TEST(Accuracy, NormalCdf) {
    WorstError tally("NORMALP", WorstError::Absolute);
    for (double mean : {-3.0, 0.0, 2.5, 100.0})
        for (double sd : {0.1, 1.0, 2.0, 15.0}) {
            const bm::normal distribution(mean, sd);
            for (int i = -600; i <= 600; ++i) {
                const double x = mean + i * 0.01 * sd;
                tally.Add(NORMALP(x, mean, sd), bm::cdf(distribution, x), At(x, mean, sd));
            }
        }
    tally.ExpectAtMost(AbsoluteTolerance);
    tally.ExpectRoundingDisagreementsAtMost(RoundingDisagreementShare);
}

TEST(Accuracy, StudentCdf) {
    WorstError tally("STUDENTP", WorstError::Absolute);
    for (int df : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, 30, 40, 60, 120, 1000}) {
        const bm::students_t distribution(df);
        for (int i = -1000; i <= 1000; ++i) {
            const double t = i * 0.01;
            tally.Add(STUDENTP(t, df), bm::cdf(distribution, t), At(t, df));
        }
    }
    tally.ExpectAtMost(AbsoluteTolerance);
    tally.ExpectRoundingDisagreementsAtMost(RoundingDisagreementShare);
}

TEST(Accuracy, ChiSquareCdf) {
    WorstError tally("CHISQP", WorstError::Absolute);
    for (int df = 1; df <= 100; ++df) {
        const bm::chi_squared distribution(df);
        const double end = df + 8 * std::sqrt(2.0 * df) + 10;
        for (int i = 0; i * 0.05 <= end; ++i) {
            const double x = i * 0.05;
            tally.Add(CHISQP(x, df), bm::cdf(distribution, x), At(x, df));
        }
    }
    tally.ExpectAtMost(AbsoluteTolerance);
    tally.ExpectRoundingDisagreementsAtMost(RoundingDisagreementShare);
}

TEST(Accuracy, FisherCdf) {
    WorstError tally("FISHERP", WorstError::Absolute);
    for (int df1 : {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 30})
        for (int df2 : {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 60, 120}) {
            const bm::fisher_f distribution(df1, df2);
            for (int i = 0; i <= 400; ++i) {
                const double x = i * 0.02;
                tally.Add(FISHERP(x, df1, df2), bm::cdf(distribution, x), At(x, df1, df2));
            }
        }
    tally.ExpectAtMost(AbsoluteTolerance);
    tally.ExpectRoundingDisagreementsAtMost(RoundingDisagreementShare);
}

TEST(Accuracy, ChiSquareAtSixHundredNeedsNearlyAllTerms) {
    // Just inside the series' hundred terms; a thousand needs more (see the fatal cases).
    ASSERT_EQ(testing_support::FatalMessageOf([] { CHISQP(600, 600); }), "");
#if GTEST_HAS_DEATH_TEST
    ASSERT_EXIT(
        {
            CHISQP(600, 600);
            std::exit(0);
        },
        testing::ExitedWithCode(0), testing::IsEmpty());
#endif
    const double p = CHISQP(600, 600);
    EXPECT_NEAR(p, 0.508, 5e-4);
    EXPECT_NEAR(p, bm::cdf(bm::chi_squared(600), 600.0), AbsoluteTolerance);
}

TEST(Accuracy, FisherAtThirtyThousandDegreesConverges) {
    ASSERT_EQ(testing_support::FatalMessageOf([] { FISHERP(1, 30000, 30000); }), "");
#if GTEST_HAS_DEATH_TEST
    ASSERT_EXIT(
        {
            FISHERP(1, 30000, 30000);
            std::exit(0);
        },
        testing::ExitedWithCode(0), testing::IsEmpty());
#endif
    EXPECT_NEAR(FISHERP(1, 30000, 30000), 0.5, AbsoluteTolerance);
}

// The densities carry the log-gamma series' error (about 2e-10 in each logarithm) and nothing
// of EPS.
constexpr double DensityTolerance = 1e-9;

void ExpectRelativelyNear(double unit, double exact, const std::string& where) {
    EXPECT_NEAR(unit, exact, DensityTolerance * std::fabs(exact)) << where;
}

TEST(Accuracy, Densities) {
    for (double mean : {-3.0, 0.0, 100.0})
        for (double sd : {0.1, 1.0, 15.0}) {
            SETNORMAL(mean, sd);
            const bm::normal distribution(mean, sd);
            for (int i = -60; i <= 60; ++i) {
                const double x = mean + i * 0.1 * sd;
                ExpectRelativelyNear(NORMALDENS(x), bm::pdf(distribution, x), At(x, mean, sd));
            }
        }
    for (int df : {1, 2, 3, 5, 10, 30, 100, 300}) {
        SETSTUDENT(df);
        const bm::students_t distribution(df);
        for (int i = -60; i <= 60; ++i) {
            const double x = i * 0.1;
            ExpectRelativelyNear(STUDENTDENS(x), bm::pdf(distribution, x), At(x, df));
        }
    }
    for (int df : {1, 2, 3, 4, 5, 10, 30, 100, 200}) {
        SETCHISQ(df);
        const bm::chi_squared distribution(df);
        for (int i = 1; i <= 100; ++i) {
            const double x = i * 0.03 * df;
            ExpectRelativelyNear(CHISQDENS(x), bm::pdf(distribution, x), At(x, df));
        }
    }
    for (int df1 : {1, 2, 3, 5, 10, 40})
        for (int df2 : {1, 2, 3, 7, 30, 120}) {
            SETFISHER(df1, df2);
            const bm::fisher_f distribution(df1, df2);
            for (int i = 1; i <= 100; ++i) {
                const double x = i * 0.05;
                ExpectRelativelyNear(FISHERDENS(x), bm::pdf(distribution, x), At(x, df1, df2));
            }
        }
}

} // namespace
