// The tails of the curves from their own side against an independent reference: Boost.Math's
// cdf(complement(...)) and cdf(...), at thresholds that Boost.Math's own quantiles place at tails
// from 1e-3 down to 1e-300. Where no double threshold reaches a tail (F with one numerator degree
// of freedom has no upper tail below about 1e-154; chi-square with one has no lower tail below
// about 1e-162 above 0), Boost.Math's quantile refuses or gives 0 and that point is left out.
#include "stats/tails.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

namespace bm = boost::math;

// Boost.Math in double precision throughout: where long double is a software quadruple (in
// WebAssembly), its promoted paths go wrong in the deepest tails, by a factor of two at 1e-295.
using Double = bm::policies::policy<bm::policies::promote_double<false>>;

constexpr double RelativeTolerance = 1e-12;
constexpr double Depths[] = {1e-3,  1e-6,   1e-10,  1e-16,  1e-20,  1e-30, 1e-50,
                             1e-80, 1e-100, 1e-150, 1e-200, 1e-250, 1e-300};

// Checks both tails of one distribution at every depth; returns how many points were checked.
template <class Distribution>
int CheckDeepTails(const Distribution& reference, const std::function<stats::Tails(double)>& ours,
                   const std::string& name) {
    int checked = 0;
    for (const double depth : Depths) {
        for (const bool upper : {false, true}) {
            double x = 0;
            try {
                x = upper ? bm::quantile(bm::complement(reference, depth))
                          : bm::quantile(reference, depth);
            } catch (const std::exception&) {
                continue; // no double threshold has this tail
            }
            // A lower tail of 1e-300 can lie below the smallest double threshold above 0.
            if (!std::isfinite(x) || x == 0)
                continue;
            const double expected =
                upper ? bm::cdf(bm::complement(reference, x)) : bm::cdf(reference, x);
            // Boost.Math's t with one degree of freedom squares t and gives 0 from about 1e-200
            // on; the closed form of that case takes over (below).
            if (expected == 0)
                continue;
            const stats::Tails tails = ours(x);
            const double got = upper ? tails.upper : tails.lower;
            EXPECT_NEAR(got / expected, 1, RelativeTolerance)
                << name << (upper ? " upper" : " lower") << " tail at x = " << x << " (about "
                << depth << "): " << got << " against " << expected;
            ++checked;
        }
    }
    return checked;
}

TEST(DeepTails, NormalMatchesBoostComplements) {
    for (const auto& [mean, sd] : {std::pair{0.0, 1.0}, {10.0, 2.5}, {-3.0, 0.01}}) {
        const int checked = CheckDeepTails(
            bm::normal_distribution<double, Double>(mean, sd),
            [m = mean, s = sd](double x) { return stats::NormalTails(x, m, s); },
            "normal " + std::to_string(mean) + " " + std::to_string(sd));
        EXPECT_GE(checked, 20) << "fewer depths than down to 1e-150 on both sides";
    }
}

TEST(DeepTails, StudentMatchesBoostComplements) {
    for (const int df : {1, 2, 3, 5, 10, 30, 100, 1000}) {
        const int checked = CheckDeepTails(
            bm::students_t_distribution<double, Double>(df),
            [&](double t) { return stats::StudentTails(t, df); }, "t " + std::to_string(df));
        EXPECT_GE(checked, 20) << "fewer depths than down to 1e-150 on both sides";
    }
}

// The Cauchy distribution: P(T > t) = atan(1 / t) / π, which for a t beyond 1e8 is 1 / (π t) to
// every bit, down to t's whose square no double holds.
TEST(DeepTails, StudentWithOneDegreeBeyondTheSquares) {
    for (const double t : {1e10, 1e100, 1e200, 1e250, 1e300}) {
        const double expected = 1 / (M_PI * t);
        EXPECT_NEAR(stats::StudentTails(t, 1).upper / expected, 1, RelativeTolerance) << t;
        EXPECT_NEAR(stats::StudentTails(-t, 1).lower / expected, 1, RelativeTolerance) << t;
    }
}

TEST(DeepTails, ChiSquareMatchesBoostComplements) {
    for (const int df : {1, 2, 3, 5, 10, 30, 100, 1000}) {
        const int checked = CheckDeepTails(
            bm::chi_squared_distribution<double, Double>(df),
            [&](double x) { return stats::ChiSquareTails(x, df); },
            "chi-square " + std::to_string(df));
        EXPECT_GE(checked, 20) << "fewer depths than down to 1e-150 on both sides";
    }
}

TEST(DeepTails, FisherMatchesBoostComplements) {
    for (const auto& [df1, df2] :
         {std::pair{1, 1}, {2, 5}, {5, 2}, {10, 20}, {30, 30}, {1, 100}, {100, 100}}) {
        const int checked = CheckDeepTails(
            bm::fisher_f_distribution<double, Double>(df1, df2),
            [n1 = df1, n2 = df2](double x) { return stats::FisherTails(x, n1, n2); },
            "F " + std::to_string(df1) + " " + std::to_string(df2));
        // The upper tail stops where x leaves the doubles: at about 1e-154 for df1 = 1.
        EXPECT_GE(checked, 20) << "fewer depths than down to 1e-150 on both sides";
    }
}

TEST(DeepTails, OutsideTheDistributionsAreNotANumber) {
    EXPECT_TRUE(std::isnan(stats::NormalTails(0, 0, 0).upper));
    EXPECT_TRUE(std::isnan(stats::StudentTails(1, 0).upper));
    EXPECT_TRUE(std::isnan(stats::ChiSquareTails(1, -1).lower));
    EXPECT_TRUE(std::isnan(stats::FisherTails(1, 1, 0).lower));
    // A threshold below a distribution that starts at 0.
    EXPECT_EQ(stats::ChiSquareTails(-1, 3).upper, 1);
    EXPECT_EQ(stats::FisherTails(-1, 3, 4).lower, 0);
}

} // namespace
