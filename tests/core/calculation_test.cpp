// The calculation without a window: the figures of all six distributions, the order in which
// its two parts may fail, and the walk of the bars.
#include "core/calculation.h"
#include "core/fpu.h"
#include "stats/density.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using core::Figures;
using core::Input;

Figures Calc(const char* key, std::array<double, 2> parameters, double threshold,
             bool correlation = false) {
    Input in;
    in.threshold = threshold;
    in.parameters = parameters;
    in.correlation = correlation;
    return core::Calculate(core::DistributionNamed(key), in).figures;
}

// The lower tail P(X < x) of the report for a discrete distribution: strict.
template <class D> double Below(const D& d, double x) {
    return x > 0 ? boost::math::cdf(d, x - 1) : 0;
}

// Boost.Math's distributions are the oracle; the unit's series and continued fractions stop at
// a relative change of 3e-7, so the figures agree to about 1e-6.
TEST(Calculate, FiguresOfEveryDistributionAgreeWithBoost) {
    namespace bm = boost::math;
    struct Case {
        const char* key;
        std::array<double, 2> parameters;
        double threshold;
        double lower; // P(X < x) from Boost
        double at;    // P(X = x) for the bars
    };
    const Case cases[] = {
        {"normal", {0, 1}, 1.96, bm::cdf(bm::normal(0, 1), 1.96), 0},
        {"normal", {10, 2}, 7.5, bm::cdf(bm::normal(10, 2), 7.5), 0},
        {"t", {10, 0}, 2.228, bm::cdf(bm::students_t(10), 2.228), 0},
        {"t", {1, 0}, -3, bm::cdf(bm::students_t(1), -3.0), 0},
        {"chi-square", {5, 0}, 11.07, bm::cdf(bm::chi_squared(5), 11.07), 0},
        {"chi-square", {1, 0}, 0.5, bm::cdf(bm::chi_squared(1), 0.5), 0},
        {"F", {3, 20}, 3.1, bm::cdf(bm::fisher_f(3, 20), 3.1), 0},
        {"F", {1, 12}, 0.5, bm::cdf(bm::fisher_f(1, 12), 0.5), 0},
        {"binomial",
         {20, 0.3},
         6,
         Below(bm::binomial(20, 0.3), 6),
         bm::pdf(bm::binomial(20, 0.3), 6)},
        {"binomial",
         {100, 0.5},
         45,
         Below(bm::binomial(100, 0.5), 45),
         bm::pdf(bm::binomial(100, 0.5), 45)},
        {"Poisson", {4, 0}, 3, Below(bm::poisson(4), 3), bm::pdf(bm::poisson(4), 3)},
        {"Poisson", {25, 0}, 30, Below(bm::poisson(25), 30), bm::pdf(bm::poisson(25), 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.threshold));
        const core::Distribution& d = core::DistributionNamed(c.key);
        const Figures f = Calc(c.key, c.parameters, c.threshold);
        const bool bars = d.shape == core::Shape::Bars;
        EXPECT_EQ(f.twoSided, !bars);
        EXPECT_NEAR(f.lower, c.lower, 1e-6);
        if (bars) {
            EXPECT_NEAR(f.middle, c.at, 1e-9);
            EXPECT_NEAR(f.upper, 1 - c.lower - c.at, 1e-9);
        } else {
            EXPECT_EQ(f.upper, 1 - f.lower);
            EXPECT_EQ(f.middle, 2 * std::min(f.lower, f.upper));
        }
    }
}

// The t value of a correlation coefficient r with df degrees of freedom is r sqrt(df / (1 - r²)),
// and the report is that of t; the marker stands at t.
TEST(Calculate, CorrelationCoefficientIsConvertedForTOnly) {
    Input in;
    in.threshold = 0.5;
    in.parameters = {10, 0};
    in.correlation = true;
    const core::Result t = core::Calculate(core::DistributionNamed("t"), in);
    const double expected = 0.5 * std::sqrt(10 / 0.75);
    EXPECT_DOUBLE_EQ(t.threshold, expected);
    EXPECT_EQ(t.figures.lower, Calc("t", {10, 0}, expected).lower);
    // Elsewhere the box is hidden and the threshold taken as typed.
    in.parameters = {0, 1};
    const core::Result normal = core::Calculate(core::DistributionNamed("normal"), in);
    EXPECT_EQ(normal.threshold, 0.5);
    EXPECT_FALSE(normal.input.correlation);

    for (double r : {-1.0, 1.0, 1.5, -7.0})
        EXPECT_FALSE(core::ThresholdAccepted(core::DistributionNamed("t"), {r, {10, 0}, true}))
            << r;
    for (double r : {-0.999, 0.0, 0.999})
        EXPECT_TRUE(core::ThresholdAccepted(core::DistributionNamed("t"), {r, {10, 0}, true})) << r;
    EXPECT_TRUE(core::ThresholdAccepted(core::DistributionNamed("t"), {1.5, {10, 0}, false}));
    EXPECT_TRUE(core::ThresholdAccepted(core::DistributionNamed("normal"), {1.5, {0, 1}, true}));
}

// As the program's reporter does: a fatal condition met after a fault in the same step
// reports the fault.
void FaultFirst(const char* message) {
    core::RaiseFpuFault(core::PendingFpuFault());
    throw std::runtime_error(message);
}

// A fault in Begin ends the command before the strip is cleared; one in Complete after it.
TEST(Calculate, FaultsFallInTheirPart) {
    const FatalErrorReporter previous = SetFatalErrorReporter(FaultFirst);
    struct Case {
        const char* key;
        std::array<double, 2> parameters;
        bool inBegin;
        const char* message;
    };
    const Case cases[] = {
        {"normal", {0, 0}, true, "Floating point division by zero"},
        {"t", {343, 0}, true, "Floating point overflow"},
        {"chi-square", {258, 0}, false, "Floating point overflow"},
        {"binomial", {1030, 0.5}, false, "Floating point overflow"},
        {"binomial", {INT_MAX, 0.5}, false, "Floating point overflow"},
        {"Poisson", {720, 0}, false, "Floating point overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Input in;
        in.threshold = 1;
        in.parameters = c.parameters;
        std::string begin, complete;
        try {
            core::Result r = core::Begin(core::DistributionNamed(c.key), in);
            try {
                core::Complete(r);
            } catch (const core::EMathError& e) {
                complete = e.what();
            }
        } catch (const core::EMathError& e) {
            begin = e.what();
        }
        EXPECT_EQ(c.inBegin ? begin : complete, c.message);
        EXPECT_EQ(c.inBegin ? complete : begin, "");
    }
    SetFatalErrorReporter(previous);
}

// The walk hands out every bar once, in increasing order, with the threshold's probability as
// the middle figure, and the figures it leaves are the report's.
TEST(BarWalk, HandsOutEachBarOnceInOrder) {
    Input in;
    in.threshold = 3;
    in.parameters = {10, 0.5};
    core::Result r = core::Begin(core::DistributionNamed("binomial"), in);
    const auto walk = core::Complete(r);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->Threshold(), 3);
    std::vector<long long> values;
    std::vector<double> probabilities;
    core::Bar bar;
    while (walk->Next(bar)) {
        EXPECT_EQ(bar.first, bar.last);
        values.push_back(bar.first);
        probabilities.push_back(bar.prob);
    }
    EXPECT_FALSE(walk->Next(bar)); // and stays over
    ASSERT_EQ(values.size(), 11u);
    const double coefficients[] = {1, 10, 45, 120, 210, 252, 210, 120, 45, 10, 1};
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(values[static_cast<size_t>(i)], i);
        EXPECT_DOUBLE_EQ(probabilities[static_cast<size_t>(i)], coefficients[i] / 1024);
    }
    EXPECT_EQ(walk->Result().lower, 56. / 1024);
    EXPECT_EQ(walk->Result().middle, 120. / 1024);
    EXPECT_EQ(walk->Result().upper, 848. / 1024);
    EXPECT_EQ(r.world.xmax, 10.05);
}

// With p = 1 every bar after the first is not a number: they come as one run to the top.
TEST(BarWalk, NotANumberBarsComeAsOneRun) {
    Input in;
    in.threshold = 5;
    in.parameters = {INT_MAX, 1};
    core::Result r = core::Begin(core::DistributionNamed("binomial"), in);
    const auto walk = core::Complete(r);
    core::Bar bar;
    ASSERT_TRUE(walk->Next(bar));
    EXPECT_EQ(bar.first, 0);
    EXPECT_EQ(bar.prob, 0);
    ASSERT_TRUE(walk->Next(bar));
    EXPECT_EQ(bar.first, 1);
    EXPECT_EQ(bar.last, INT_MAX);
    EXPECT_TRUE(std::isnan(bar.prob));
    EXPECT_FALSE(walk->Next(bar));
    EXPECT_TRUE(std::isnan(walk->Result().lower));
    EXPECT_TRUE(std::isnan(walk->Result().middle));
}

// Parameters whose probability of 0 lies below the normal range of a double, and huge n:
// the figures must still be those of the distribution.
TEST(Calculate, BarFiguresMatchTheDistributionFarFromZero) {
    struct Case {
        const char* key;
        int n;
        double p; // the binomial p, or the Poisson mean
        std::vector<int> thresholds;
    };
    const Case cases[] = {
        {"binomial", 400, 0.9, {0, 330, 350, 360, 361, 370, 390, 400}},
        {"binomial", 160, 0.99, {0, 150, 155, 158, 159, 160}},
        {"binomial", 1029, 0.5, {0, 480, 514, 515, 540, 1029}},
        {"binomial", INT_MAX, 1e-9, {0, 1, 2, 3, 10, 1000, INT_MAX}},
        {"binomial",
         INT_MAX,
         0.999999999,
         {0, 1000, INT_MAX - 10, INT_MAX - 3, INT_MAX - 2, INT_MAX - 1, INT_MAX}},
        {"Poisson", 0, 713, {0, 600, 690, 712, 713, 714, 750, 846}},
        {"Poisson", 0, 709.5, {0, 650, 709, 710, 800}},
    };
    for (const Case& c : cases) {
        for (int k : c.thresholds) {
            const bool binomial = std::string(c.key) == "binomial";
            SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.p) + " at " +
                         std::to_string(k));
            const Figures calc =
                binomial ? Calc(c.key, {double(c.n), c.p}, k) : Calc(c.key, {c.p, 0}, k);
            double lower = 0, middle = 0, upper = 0;
            if (binomial) {
                const boost::math::binomial d(c.n, c.p);
                lower = k > 0 ? boost::math::cdf(d, k - 1) : 0;
                middle = boost::math::pdf(d, k);
                upper = boost::math::cdf(boost::math::complement(d, k));
            } else {
                const boost::math::poisson d(c.p);
                lower = k > 0 ? boost::math::cdf(d, k - 1) : 0;
                middle = boost::math::pdf(d, k);
                upper = boost::math::cdf(boost::math::complement(d, k));
            }
            EXPECT_NEAR(calc.lower, lower, 1e-6);
            EXPECT_NEAR(calc.middle, middle, 1e-6);
            EXPECT_NEAR(calc.upper, upper, 1e-6);
        }
    }
}

// The way back through the table: the textbook critical values, written as the field will
// hold them, and the calculation at that threshold gives the asked figure back.
TEST(FindThreshold, TextbookCriticalValuesThroughTheTable) {
    const struct {
        const char* key;
        std::array<double, 2> parameters;
        core::Tail tail;
        double p;
        const char* text;
    } cases[] = {
        {"normal", {0, 1}, core::Tail::TwoSided, 0.05, "1.95996"},
        {"t", {10, 0}, core::Tail::Upper, 0.025, "2.22814"},
        {"t", {10, 0}, core::Tail::TwoSided, 0.05, "2.22814"},
        {"chi-square", {3, 0}, core::Tail::Upper, 0.05, "7.81473"},
        {"F", {3, 10}, core::Tail::Upper, 0.05, "3.70826"},
        {"binomial", {20, 0.5}, core::Tail::Upper, 0.05, "14"},
        {"binomial", {20, 0.5}, core::Tail::Lower, 0.05, "6"},
        {"Poisson", {4, 0}, core::Tail::Upper, 0.05, "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        Input in;
        in.parameters = c.parameters;
        const core::CriticalValue v =
            core::FindThreshold(core::DistributionNamed(c.key), in, c.tail, c.p);
        ASSERT_EQ(v.outcome, core::Outcome::Exact);
        EXPECT_EQ(core::FixedText(v.threshold, v.decimals), c.text);
        const Figures f = Calc(c.key, c.parameters, v.threshold);
        const double figure = c.tail == core::Tail::Lower   ? f.lower
                              : c.tail == core::Tail::Upper ? f.upper
                                                            : f.middle;
        EXPECT_EQ(figure, v.figure);
        if (core::DistributionNamed(c.key).shape == core::Shape::Curve)
            EXPECT_EQ(core::FixedText(figure, 5), core::FixedText(c.p, 5));
        else
            EXPECT_LE(figure, c.p);
    }
}

// Parameters the calculation rejects are rejected with the same fault on the way back.
TEST(FindThreshold, FaultsOfTheParametersAsInTheCalculation) {
    const FatalErrorReporter previous = SetFatalErrorReporter(FaultFirst);
    Input in;
    in.parameters = {0, 0};
    EXPECT_THROW(
        core::FindThreshold(core::DistributionNamed("normal"), in, core::Tail::Upper, 0.05),
        core::EZeroDivide);
    in.parameters = {720, 0};
    EXPECT_THROW(
        core::FindThreshold(core::DistributionNamed("Poisson"), in, core::Tail::Upper, 0.05),
        core::EOverflow);
    in.parameters = {1030, 0.5};
    EXPECT_THROW(
        core::FindThreshold(core::DistributionNamed("binomial"), in, core::Tail::Upper, 0.05),
        core::EOverflow);
    SetFatalErrorReporter(previous);
}

} // namespace
