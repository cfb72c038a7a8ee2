// Critical values: against Boost.Math's quantiles, the round trip through the report's rounding,
// and the discrete rule at its edges. The continuous figures are the numeric unit's own (what the
// report shows); the discrete ones come from the Qt-free bar walks in support/report_figures.h.
#include "core/inverse.h"
#include "stats/density.h"
#include "support/report_figures.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace bm = boost::math;
using core::AboveLastBar;
using core::Outcome;
using core::Tail;

using report::ChiSquare;
using report::Correlation;
using report::Fisher;
using report::Normal;
using report::Student;

const char* TailName(Tail tail) {
    return tail == Tail::Lower ? "<" : tail == Tail::Upper ? ">" : "2*";
}

// Boost's quantile for the figure: the threshold whose tail is p.
template <class Distribution> double Quantile(const Distribution& d, Tail tail, double p) {
    switch (tail) {
    case Tail::Lower:
        return bm::quantile(d, p);
    case Tail::Upper:
        return bm::quantile(bm::complement(d, p));
    case Tail::TwoSided:
        return bm::quantile(bm::complement(d, p / 2));
    }
    return NAN;
}

// How far the unit's figures may be from the exact ones: their series and continued fractions
// stop at a relative change below EPS, so a tail is right to a few EPS of itself, and a figure
// near the middle to 2 EPS absolute (the oracle tests of the unit show both). Through the
// density this becomes a distance in x; the threshold is moreover rounded to its decimals.
double ProbabilityTolerance(double p) {
    return std::fmin(2 * EPS, 10 * EPS * p);
}

struct ContinuousCase {
    const char* name;
    core::ContinuousFigures figures;
    std::function<double(Tail, double)> quantile;
    std::function<double(double)> density;
};

std::vector<ContinuousCase> ContinuousCases() {
    std::vector<ContinuousCase> cases;
    auto add = [&](const char* name, core::ContinuousFigures figures, auto distribution) {
        cases.push_back(
            {name, std::move(figures),
             [distribution](Tail tail, double p) { return Quantile(distribution, tail, p); },
             [distribution](double x) { return bm::pdf(distribution, x); }});
    };
    add("normal(0, 1)", Normal(0, 1), bm::normal(0, 1));
    add("normal(100, 15)", Normal(100, 15), bm::normal(100, 15));
    add("normal(-3, 0.001)", Normal(-3, 0.001), bm::normal(-3, 0.001));
    for (int df : {1, 2, 10, 1000})
        add("t", Student(df), bm::students_t(df));
    for (int df : {1, 2, 3, 10, 100, 500})
        add("chi-square", ChiSquare(df), bm::chi_squared(df));
    for (auto [df1, df2] : std::vector<std::pair<int, int>>{{1, 1}, {3, 10}, {1, 1000}, {20, 5}})
        add("F", Fisher(df1, df2), bm::fisher_f(df1, df2));
    return cases;
}

const std::vector<double> Probabilities = {1e-6, 1e-5, 0.001, 0.01, 0.025, 0.05,  0.1,    0.3,
                                           0.5,  0.7,  0.9,   0.95, 0.99,  0.999, 0.99999};

std::string Where(const ContinuousCase& c, Tail tail, double p, const core::CriticalValue& v) {
    std::ostringstream out;
    out.precision(17);
    out << c.name << " " << TailName(tail) << " p=" << p << " threshold=" << v.threshold
        << " decimals=" << v.decimals << " outcome=" << int(v.outcome);
    return out.str();
}

// The figure the report shows after the threshold is typed, from the unit's function.
double ReportFigure(const core::ContinuousFigures& figures, Tail tail, double x) {
    const double lower = figures.lower(x);
    const double upper = 1 - lower;
    if (tail == Tail::Lower)
        return lower;
    if (tail == Tail::Upper)
        return upper;
    return 2 * (lower >= upper ? upper : lower);
}

} // namespace

// ---- The report's rounding ----

TEST(FixedText, RoundsTheExactBinaryValueWithTiesAwayFromZero) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.025, 5, "0.02500"},
        {2.228138851986, 5, "2.22814"},
        {0.015625, 5, "0.01563"},
        {-0.015625, 5, "-0.01563"},
        {0.5, 0, "1"},
        {2.5, 0, "3"},
        {9.999995, 5, "10.00000"}, // just above the tie in binary
        {2.000005, 5, "2.00000"},  // just below it
        {0.0000049999, 5, "0.00000"},
        {-0.000001, 5, "0.00000"},
        {-0.0, 5, "0.00000"},
        {99.5, 0, "100"},
        {0.9999975, 5, "1.00000"},
        {1.5e-12, 13, "0.0000000000015"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::FixedText(c.value, c.decimals), c.text) << c.value;
    // The longest text there is: 301 digits, the point and 340 decimals (all zero in binary).
    const std::string longest = core::FixedText(1e300, 340);
    EXPECT_EQ(longest.size(), 301u + 1 + 340);
    EXPECT_EQ(longest.rfind("1000000000000000052504760255204420", 0), 0u);
    EXPECT_EQ(longest.substr(301), "." + std::string(340, '0'));
}

// ---- Continuous ----

// The examples a user meets in every textbook, read as the field will show them.
TEST(ContinuousCritical, TextbookValues) {
    const struct {
        core::ContinuousFigures figures;
        Tail tail;
        double p;
        const char* text;
    } cases[] = {
        {Student(10), Tail::Upper, 0.025, "2.22814"},
        {Student(10), Tail::TwoSided, 0.05, "2.22814"},
        {ChiSquare(3), Tail::Upper, 0.05, "7.81473"},
        {Fisher(3, 10), Tail::Upper, 0.05, "3.70826"},
        {Normal(0, 1), Tail::Lower, 0.025, "-1.95996"},
        {Normal(0, 1), Tail::TwoSided, 0.01, "2.57583"},
    };
    for (const auto& c : cases) {
        const core::CriticalValue v = core::ContinuousCritical(c.figures, c.tail, c.p);
        EXPECT_EQ(v.outcome, Outcome::Exact);
        EXPECT_EQ(v.decimals, 5);
        EXPECT_EQ(core::FixedText(v.threshold, v.decimals), c.text);
    }
}

TEST(ContinuousCritical, AgreesWithBoostQuantiles) {
    for (const ContinuousCase& c : ContinuousCases())
        for (Tail tail : {Tail::Lower, Tail::TwoSided, Tail::Upper})
            for (double p : Probabilities) {
                const core::CriticalValue v = core::ContinuousCritical(c.figures, tail, p);
                ASSERT_EQ(v.outcome, Outcome::Exact) << Where(c, tail, p, v);
                const double q = c.quantile(tail, p);
                const double tolerance =
                    0.5 * std::pow(10.0, -v.decimals) +
                    ProbabilityTolerance(tail == Tail::TwoSided ? p / 2 : p) / c.density(q);
                EXPECT_NEAR(v.threshold, q, tolerance) << Where(c, tail, p, v);
            }
}

// Each threshold, typed with its decimals and read back, gives the report's five decimals of p,
// and five decimals are used wherever they do.
TEST(ContinuousCritical, ReportGivesBackTheProbability) {
    std::vector<std::pair<std::string, core::ContinuousFigures>> distributions = {
        {"normal(0, 1)", Normal(0, 1)},
        {"normal(1e6, 2)", Normal(1e6, 2)},
        {"t(1)", Student(1)},
        {"t(5)", Student(5)},
        {"r, df 1", Correlation(1)},
        {"r, df 8", Correlation(8)},
        {"r, df 1000", Correlation(1000)},
        {"chi-square(1)", ChiSquare(1)},
        {"chi-square(4)", ChiSquare(4)},
        {"chi-square(50)", ChiSquare(50)},
        {"F(1, 1)", Fisher(1, 1)},
        {"F(2, 7)", Fisher(2, 7)},
        {"F(30, 60)", Fisher(30, 60)},
    };
    std::map<int, int> decimalsUsed;
    for (const auto& [name, figures] : distributions)
        for (Tail tail : {Tail::Lower, Tail::TwoSided, Tail::Upper})
            for (double p = 0.000005; p < 1; p = p < 0.001 ? p * 3.3 : p + 0.0271) {
                const core::CriticalValue v = core::ContinuousCritical(figures, tail, p);
                const std::string where = name + " " + TailName(tail) + " p=" + std::to_string(p);
                ASSERT_EQ(v.outcome, Outcome::Exact) << where;
                EXPECT_GE(v.decimals, 5) << where;
                const double typed = std::stod(core::FixedText(v.threshold, v.decimals));
                EXPECT_EQ(typed, v.threshold) << where;
                EXPECT_EQ(core::FixedText(ReportFigure(figures, tail, typed), 5),
                          core::FixedText(p, 5))
                    << where << " threshold " << core::FixedText(typed, v.decimals);
                ++decimalsUsed[v.decimals];
                if (v.decimals > 5) {
                    // One decimal fewer would not do: neither neighbour of the threshold shows p.
                    const int fewer = v.decimals - 1;
                    const double near = std::stod(core::FixedText(typed, fewer));
                    for (double x :
                         {near, near + std::pow(10.0, -fewer), near - std::pow(10.0, -fewer)})
                        if (x >= figures.low && x <= figures.high) {
                            EXPECT_NE(core::FixedText(ReportFigure(figures, tail, x), 5),
                                      core::FixedText(p, 5))
                                << where << " also at " << x;
                        }
                }
            }
    // Small thresholds (chi-square and F with one degree of freedom in the lower tail) need more.
    EXPECT_GT(decimalsUsed[5], 0);
    EXPECT_GT(decimalsUsed.size(), 1u);
}

TEST(ContinuousCritical, CorrelationStaysInsideTheOpenInterval) {
    // df 1: r = 0.99999 is t = 223.6, whose upper tail 0.00142 is far from 1e-5; the answer
    // lies at 0.99999999..., where five decimals would write 1.00000, which the field rejects.
    const core::CriticalValue v = core::ContinuousCritical(Correlation(1), Tail::Upper, 0.00001);
    ASSERT_EQ(v.outcome, Outcome::Exact);
    EXPECT_LT(v.threshold, 1);
    EXPECT_GT(v.decimals, 5);
    EXPECT_NE(core::FixedText(v.threshold, v.decimals).rfind("1.", 0), 0u);
}

TEST(ContinuousCritical, FigureOutOfReachOrNoProbability) {
    // df 1: the largest correlation below 1 has an upper tail of about 5e-9. 1e-12 lies beyond
    // it, but shows as 0.00000 there just as 1e-12 would: reached, as far as the report can tell.
    const core::CriticalValue tiny = core::ContinuousCritical(Correlation(1), Tail::Upper, 1e-12);
    EXPECT_EQ(tiny.outcome, Outcome::Exact);
    EXPECT_EQ(core::FixedText(tiny.figure, 5), "0.00000");

    // A figure that never moves reaches its own value and nothing else.
    const core::ContinuousFigures flat{[](double) { return 0.3; }, -10, 10, 0, 1};
    EXPECT_EQ(core::ContinuousCritical(flat, Tail::Lower, 0.5).outcome, Outcome::Unreachable);
    EXPECT_EQ(core::ContinuousCritical(flat, Tail::Upper, 0.5).outcome, Outcome::Unreachable);
    EXPECT_EQ(core::ContinuousCritical(flat, Tail::Lower, 0.3).outcome, Outcome::Exact);
    const core::ContinuousFigures nan{[](double) { return NAN; }, -10, 10, 0, 1};
    EXPECT_EQ(core::ContinuousCritical(nan, Tail::Lower, 0.5).outcome, Outcome::Unreachable);
    for (double p : {0.0, 1.0, -0.5, 2.0, double(NAN)})
        EXPECT_EQ(core::ContinuousCritical(Normal(0, 1), Tail::Lower, p).outcome,
                  Outcome::Unreachable)
            << p;
}

TEST(ContinuousCritical, AJumpOverTheAskedFigureGivesTheNearestThreshold) {
    // A step at 1: the figure is 0.2 below and 0.8 from there on, never 0.5.
    const core::ContinuousFigures step{[](double x) { return x < 1 ? 0.2 : 0.8; }, -10, 10, 0, 1};
    const core::CriticalValue v = core::ContinuousCritical(step, Tail::Lower, 0.5);
    EXPECT_EQ(v.outcome, Outcome::Nearest);
    EXPECT_NEAR(v.threshold, 1, 1e-15);
}

// ---- Discrete ----

namespace {

// A walk over the bars given, as (value, probability) in increasing value.
core::BarSource Bars(std::vector<core::BarValue> bars) {
    auto next = std::make_shared<size_t>(0);
    return [bars, next](core::BarValue& bar) {
        if (*next == bars.size())
            return false;
        bar = bars[(*next)++];
        return true;
    };
}

// The rule on Boost's figures: ">" the smallest k with P(X > k) <= p, "<" the largest k with
// P(X < k) <= p, looked for around Boost's quantile. Where Boost's tail at the boundary lies within
// `slack` (relative) of p, the k on either side of it is right: the bars' own rounding decides.
template <class Distribution>
std::vector<double> ExpectedK(const Distribution& d, Tail tail, double p, double slack) {
    const auto upper = [&](double k) { return k < 0 ? 1.0 : bm::cdf(bm::complement(d, k)); };
    const auto lower = [&](double k) { return k <= 0 ? 0.0 : bm::cdf(d, k - 1); };
    const auto close = [&](double figure) { return std::fabs(figure - p) <= slack * p; };
    const double top = bm::range(d).second;
    std::vector<double> ks;
    if (tail == Tail::Upper) {
        const double q = bm::quantile(bm::complement(d, p));
        double k = std::fmax(0, q - 4);
        while (!(upper(k) <= p))
            ++k;
        ks.push_back(k);
        if (close(upper(k)) && k < top)
            ks.push_back(k + 1);
        if (k > 0 && close(upper(k - 1)))
            ks.push_back(k - 1);
    } else {
        const double q = bm::quantile(d, p);
        double k = std::fmin(q + 4, top);
        while (!(lower(k) <= p))
            --k;
        ks.push_back(k);
        if (close(lower(k)))
            ks.push_back(k - 1);
        if (k < top && close(lower(k + 1)))
            ks.push_back(k + 1);
    }
    return ks;
}

// Whether Boost agrees that p has no critical value: the region would hold no probability a
// double can carry, or (with a cut-off) p lies beyond what the figures reach there.
template <class Distribution>
bool OutOfReach(const Distribution& d, Tail tail, double p, double cutoff, double slack) {
    const double k = ExpectedK(d, tail, p, slack).front();
    if (tail == Tail::Lower)
        return (k <= 0 ? 0.0 : bm::cdf(d, k - 1)) < 1e-300 ||
               (cutoff >= 0 && bm::cdf(d, cutoff) <= p * (1 + slack));
    return bm::cdf(bm::complement(d, k)) < 1e-300 ||
           (cutoff >= 0 && bm::cdf(bm::complement(d, cutoff)) >= p * (1 - slack));
}

// Binomial and Poisson as the report sums them; the figure at k recomputed by a second walk.
struct DiscreteCase {
    std::string name;
    std::function<core::BarSource()> walk;
    AboveLastBar above;
    std::function<std::vector<double>(Tail, double)> expected;
    std::function<bool(Tail, double)> outOfReach;
};

std::vector<DiscreteCase> DiscreteCases() {
    std::vector<DiscreteCase> cases;
    // The bars carry rounding from their recurrences, some 1e-13 of a tail over a few thousand
    // steps, and at the peak walk the ln-Gamma peak's 1e-12.
    constexpr double Slack = 1e-9;
    for (auto [n, q] : std::vector<std::pair<int, double>>{
             {10, 0.5}, {20, 0.3}, {1000, 0.001}, {1000, 0.999}, {1029, 0.5}, {5000, 0.9999}}) {
        cases.push_back({"binomial(" + std::to_string(n) + ", " + std::to_string(q) + ")",
                         [n = n, q = q] { return report::BinomialWalk(n, q); },
                         AboveLastBar::Nothing,
                         [n = n, q = q](Tail tail, double p) {
                             return ExpectedK(bm::binomial(n, q), tail, p, Slack);
                         },
                         [n = n, q = q](Tail tail, double p) {
                             return OutOfReach(bm::binomial(n, q), tail, p, -1, Slack);
                         }});
    }
    for (double mu : {0.5, 3.0, 42.5, 713.0}) {
        cases.push_back(
            {"poisson(" + std::to_string(mu) + ")", [mu] { return report::PoissonWalk(mu); },
             AboveLastBar::Remainder,
             [mu](Tail tail, double p) { return ExpectedK(bm::poisson(mu), tail, p, Slack); },
             [mu](Tail tail, double p) {
                 return OutOfReach(bm::poisson(mu), tail, p, std::trunc(mu + 5 * std::sqrt(mu)),
                                   Slack);
             }});
    }
    return cases;
}

// The report's figures at k from a full walk: lower, middle, upper.
std::array<double, 3> FiguresAt(const core::BarSource& walk, long long k) {
    double sum = 0, middle = 0;
    core::BarValue bar;
    while (walk(bar)) {
        if (bar.value < k)
            sum = sum + bar.probability;
        else if (bar.value == k)
            middle = bar.probability;
    }
    return {sum, middle, (1 - sum) - middle};
}

} // namespace

TEST(DiscreteCritical, AgreesWithBoostWhereReachable) {
    for (const DiscreteCase& c : DiscreteCases())
        for (Tail tail : {Tail::Lower, Tail::Upper})
            for (double p : Probabilities) {
                const core::CriticalValue v = core::DiscreteCritical(c.walk(), c.above, tail, p);
                const std::string where = c.name + " " + TailName(tail) + " p=" + std::to_string(p);
                if (v.outcome == Outcome::Unreachable) {
                    EXPECT_TRUE(c.outOfReach(tail, p)) << where;
                    continue;
                }
                EXPECT_FALSE(c.outOfReach(tail, p)) << where;
                ASSERT_EQ(v.outcome, Outcome::Exact) << where;
                EXPECT_EQ(v.decimals, 0);
                const std::vector<double> ks = c.expected(tail, p);
                EXPECT_NE(std::find(ks.begin(), ks.end(), v.threshold), ks.end())
                    << where << ": k=" << v.threshold << ", Boost's " << ks.front();
                // The report at k shows the actual tail, at most p, and the figure returned.
                const auto figures = FiguresAt(c.walk(), static_cast<long long>(v.threshold));
                const double figure = tail == Tail::Lower ? figures[0] : figures[2];
                EXPECT_EQ(figure, v.figure) << where;
                EXPECT_LE(figure, p) << where;
            }
}

// Which probabilities have no critical value, on the real walks.
TEST(DiscreteCritical, UnreachableTails) {
    // P(X = 0) = 2^-10 and P(X = 10) = 2^-10: below those the region would be empty.
    const double edge = std::ldexp(1.0, -10);
    EXPECT_EQ(core::DiscreteCritical(report::BinomialWalk(10, 0.5), AboveLastBar::Nothing,
                                     Tail::Lower, edge * 0.99)
                  .outcome,
              Outcome::Unreachable);
    EXPECT_EQ(core::DiscreteCritical(report::BinomialWalk(10, 0.5), AboveLastBar::Nothing,
                                     Tail::Lower, edge)
                  .threshold,
              1);
    EXPECT_EQ(core::DiscreteCritical(report::BinomialWalk(10, 0.5), AboveLastBar::Nothing,
                                     Tail::Upper, edge * 0.99)
                  .outcome,
              Outcome::Unreachable);
    const core::CriticalValue top = core::DiscreteCritical(
        report::BinomialWalk(10, 0.5), AboveLastBar::Nothing, Tail::Upper, edge * (1 + 1e-9));
    EXPECT_EQ(top.outcome, Outcome::Exact);
    EXPECT_EQ(top.threshold, 9);

    // Poisson(713): the report's walk ends at 846, beyond which the upper figure stays at
    // P(X > 846), about 3e-7: nothing smaller can be shown.
    const double floor = FiguresAt(report::PoissonWalk(713), 847)[2];
    ASSERT_GT(floor, 1e-7);
    ASSERT_LT(floor, 1e-6);
    // At the cut-off itself the figure is that same tail, up to the sums' rounding.
    const core::CriticalValue beyond = core::DiscreteCritical(
        report::PoissonWalk(713), AboveLastBar::Remainder, Tail::Upper, floor);
    EXPECT_EQ(beyond.outcome, Outcome::Exact);
    EXPECT_GE(beyond.threshold, 846);
    EXPECT_LE(beyond.threshold, 847);
    EXPECT_LE(beyond.figure, floor);
    EXPECT_EQ(core::DiscreteCritical(report::PoissonWalk(713), AboveLastBar::Remainder, Tail::Upper,
                                     floor / 2)
                  .outcome,
              Outcome::Unreachable);
    // Every k beyond the cut-off shows the same lower figure: no largest k.
    EXPECT_EQ(core::DiscreteCritical(report::PoissonWalk(713), AboveLastBar::Remainder, Tail::Lower,
                                     1 - floor / 2)
                  .outcome,
              Outcome::Unreachable);
    EXPECT_EQ(core::DiscreteCritical(report::PoissonWalk(3), AboveLastBar::Remainder,
                                     Tail::TwoSided, 0.05)
                  .outcome,
              Outcome::Unreachable);
}

// The rule where p equals a figure exactly, and at the ends, on bars whose sums are exact.
TEST(DiscreteCritical, RuleAtItsBoundaries) {
    const std::vector<core::BarValue> bars = {{0, 0.25}, {1, 0.5}, {2, 0.25}};
    const struct {
        AboveLastBar above;
        Tail tail;
        double p;
        Outcome outcome;
        double k;
        double figure;
    } cases[] = {
        // "<": P(X < 1) = 0.25, P(X < 2) = 0.75, above the last bar 1.
        {AboveLastBar::Nothing, Tail::Lower, 0.25, Outcome::Exact, 1, 0.25},
        {AboveLastBar::Nothing, Tail::Lower, 0.2499, Outcome::Unreachable, 0, NAN},
        {AboveLastBar::Nothing, Tail::Lower, 0.7499, Outcome::Exact, 1, 0.25},
        {AboveLastBar::Nothing, Tail::Lower, 0.75, Outcome::Exact, 2, 0.75},
        {AboveLastBar::Nothing, Tail::Lower, 0.9999, Outcome::Exact, 2, 0.75},
        // ">": P(X > 0) = 0.75, P(X > 1) = 0.25, P(X > 2) = 0 with nothing above.
        {AboveLastBar::Nothing, Tail::Upper, 0.75, Outcome::Exact, 0, 0.75},
        {AboveLastBar::Nothing, Tail::Upper, 0.9999, Outcome::Exact, 0, 0.75},
        {AboveLastBar::Nothing, Tail::Upper, 0.7499, Outcome::Exact, 1, 0.25},
        {AboveLastBar::Nothing, Tail::Upper, 0.25, Outcome::Exact, 1, 0.25},
        {AboveLastBar::Nothing, Tail::Upper, 0.2499, Outcome::Unreachable, 0, NAN},
        // A cut-off after the last bar: the remainder lies above it.
        {AboveLastBar::Remainder, Tail::Upper, 0.2499, Outcome::Exact, 2, 0},
        {AboveLastBar::Remainder, Tail::Lower, 0.9999, Outcome::Exact, 2, 0.75},
        {AboveLastBar::Remainder, Tail::Lower, 0.75, Outcome::Exact, 2, 0.75},
    };
    for (const auto& c : cases) {
        const core::CriticalValue v = core::DiscreteCritical(Bars(bars), c.above, c.tail, c.p);
        const std::string where = std::string(TailName(c.tail)) + " p=" + std::to_string(c.p) +
                                  (c.above == AboveLastBar::Nothing ? "" : " cut-off");
        EXPECT_EQ(v.outcome, c.outcome) << where;
        if (c.outcome != Outcome::Exact)
            continue;
        EXPECT_EQ(v.threshold, c.k) << where;
        EXPECT_EQ(v.figure, c.figure) << where;
    }

    // A cut-off whose remainder is 0.25: beyond it P(X > k) stays 0.25.
    const std::vector<core::BarValue> cut = {{0, 0.25}, {1, 0.5}};
    const core::CriticalValue beyond =
        core::DiscreteCritical(Bars(cut), AboveLastBar::Remainder, Tail::Upper, 0.25);
    EXPECT_EQ(beyond.outcome, Outcome::Exact);
    EXPECT_EQ(beyond.threshold, 1);
    EXPECT_EQ(core::DiscreteCritical(Bars(cut), AboveLastBar::Remainder, Tail::Upper, 0.2).outcome,
              Outcome::Unreachable);
    // Every k above the cut-off shows P(X < k) = 0.75: no largest one at or above it.
    EXPECT_EQ(core::DiscreteCritical(Bars(cut), AboveLastBar::Remainder, Tail::Lower, 0.75).outcome,
              Outcome::Unreachable);
    EXPECT_EQ(
        core::DiscreteCritical(Bars(cut), AboveLastBar::Remainder, Tail::Lower, 0.7).threshold, 1);

    // Bars from the peak: nothing below 3, and a gap of zero bars up to 7.
    const std::vector<core::BarValue> gaps = {{3, 0.5}, {7, 0.5}, {9, 0}};
    EXPECT_EQ(core::DiscreteCritical(Bars(gaps), AboveLastBar::Nothing, Tail::Lower, 0.4).outcome,
              Outcome::Unreachable);
    const core::CriticalValue gap =
        core::DiscreteCritical(Bars(gaps), AboveLastBar::Nothing, Tail::Lower, 0.5);
    EXPECT_EQ(gap.threshold, 7);
    EXPECT_EQ(gap.figure, 0.5);
    const core::CriticalValue upper =
        core::DiscreteCritical(Bars(gaps), AboveLastBar::Nothing, Tail::Upper, 0.5);
    EXPECT_EQ(upper.outcome, Outcome::Exact);
    EXPECT_EQ(upper.threshold, 3);
    // NaN bars, as a success probability of 1 gives (0 / 0): no figure to go by.
    const std::vector<core::BarValue> nan = {{0, 0}, {1, NAN}, {2, NAN}};
    for (Tail tail : {Tail::Lower, Tail::Upper})
        EXPECT_EQ(core::DiscreteCritical(Bars(nan), AboveLastBar::Nothing, tail, 0.5).outcome,
                  Outcome::Unreachable);
}
