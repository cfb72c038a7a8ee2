// The answers beyond the three panels: the interval between two thresholds with its ends, the
// figures too small for five decimals (the bars' deep tails against Boost.Math's
// cdf(complement(...)), the independent reference), the moments with the cases where none
// exists, and the discrete table against the bars' own walk.
#include "core/answers.h"
#include "core/command.h"
#include "core/fields.h"
#include "core/fpu.h"
#include "core/report.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

namespace bm = boost::math;

// Boost.Math in double precision throughout: where long double is a software quadruple (in
// WebAssembly), its promoted paths go wrong in the deepest tails.
using Double = bm::policies::policy<bm::policies::promote_double<false>>;
using Binomial = bm::binomial_distribution<double, Double>;
using Poisson = bm::poisson_distribution<double, Double>;

struct Answered {
    core::Result result;
    core::UpperReading upper;
    core::Answers answers;
};

// OK with these fields typed, a comma the decimal separator, as the page and the window run it.
Answered Calculate(const char* key, std::string p1, std::string p2, std::string threshold,
                   std::string upper = "", bool correlation = false) {
    const core::Distribution& d = core::DistributionNamed(key);
    core::CommandTexts texts;
    texts.threshold = threshold;
    texts.parameters = {p1, p2};
    texts.correlation = correlation;
    const core::CommandReading reading = core::ReadCommand(d, texts, ",");
    EXPECT_EQ(reading.message, nullptr);
    Answered run;
    run.upper = core::ReadUpper(d, reading.input, upper, ",");
    EXPECT_EQ(run.upper.message, nullptr);
    run.result = core::Calculate(d, reading.input);
    run.answers = core::MoreAnswers(run.result, run.upper, threshold, upper, ",");
    return run;
}

TEST(Interval, LinesStateTheEndsAsTypedInTheirSigns) {
    struct Case {
        const char* key;
        const char *p1, *p2, *a, *b;
        const char* line;
    };
    const Case cases[] = {
        {"normal", "0", "1", "-1,96", "1,96", "P(-1,96 < X < 1,96) = 0,95000"},
        {"normal", "0", "1", "6", "7", "P(6 < X < 7) = 0,00000 (9,8531·10⁻¹⁰)"},
        {"t", "10", "", "-2,228", "2,228", "P(-2,228 < X < 2,228) = 0,94999"},
        {"chi-square", "5", "", "-3", "11,07", "P(-3 < X < 11,07) = 0,94999"},
        {"binomial", "20", "0,3", "4", "8", "P(4 ≤ X ≤ 8) = 0,77958"},
        // Every whole k from the smallest one not below a to the largest one not above b.
        {"binomial", "20", "0,3", "3,5", "8,9", "P(3,5 ≤ X ≤ 8,9) = 0,77958"},
        {"binomial", "20", "0,3", "4,2", "4,8", "P(4,2 ≤ X ≤ 4,8) = 0,00000"},
        {"binomial", "20", "0,3", "-0,5", "0,5", "P(-0,5 ≤ X ≤ 0,5) = 0,00080"},
        {"binomial", "20", "0,3", "-100", "1e300", "P(-100 ≤ X ≤ 1e300) = 1,00000"},
        {"Poisson", "4", "", "3", "3", ""}, // refused below
    };
    for (const Case& c : cases) {
        if (std::string(c.line).empty())
            continue;
        const Answered run = Calculate(c.key, c.p1, c.p2, c.a, c.b);
        EXPECT_TRUE(run.answers.hasInterval);
        EXPECT_EQ(run.answers.intervalLine, c.line) << c.key << " " << c.a << " " << c.b;
    }
}

TEST(Interval, BarsCountBothEnds) {
    // P(4 ≤ X ≤ 8) is P(X < 9) - P(X < 4) of the panels; P(1 ≤ X ≤ 1) is P(X = 1).
    const Answered run = Calculate("binomial", "20", "0,3", "4", "8");
    const double below9 = Calculate("binomial", "20", "0,3", "9").result.figures.lower;
    const double below4 = Calculate("binomial", "20", "0,3", "4").result.figures.lower;
    EXPECT_NEAR(run.answers.interval, below9 - below4, 1e-15);
    const Answered one = Calculate("Poisson", "2", "", "1", "1,5");
    EXPECT_EQ(one.answers.interval, Calculate("Poisson", "2", "", "1").result.figures.middle);
    EXPECT_EQ(one.answers.intervalLine, "P(1 ≤ X ≤ 1,5) = 0,27067");
}

TEST(Interval, ContinuousEndsAgreeWithBothTails) {
    // From the side where both tails are small, and across the middle.
    const Answered far = Calculate("normal", "0", "1", "8", "9");
    EXPECT_NEAR(far.answers.interval / (6.2209605742717e-16 - 1.1285884059538e-19), 1, 1e-11);
    const Answered middle = Calculate("F", "3", "20", "0,5", "3,1");
    const double lower = Calculate("F", "3", "20", "0,5").result.figures.lower;
    const double upper = Calculate("F", "3", "20", "3,1").result.figures.upper;
    EXPECT_NEAR(middle.answers.interval, 1 - lower - upper, 1e-6);
}

TEST(Interval, UpperThresholdReadLikeTheThreshold) {
    const core::Distribution& normal = core::DistributionNamed("normal");
    const core::Distribution& t = core::DistributionNamed("t");
    core::Input in;
    in.threshold = 1;
    in.parameters = {0, 1};
    EXPECT_FALSE(core::ReadUpper(normal, in, "", ",").present);
    EXPECT_STREQ(core::ReadUpper(normal, in, "1", ",").message, core::UpperNotAboveMessage);
    EXPECT_STREQ(core::ReadUpper(normal, in, "0,5", ",").message, core::UpperNotAboveMessage);
    EXPECT_STREQ(core::UpperNotAboveMessage,
                 "Den øvre grænseværdi skal være større end grænseværdien");
    try {
        core::ReadUpper(normal, in, "1.5", ",");
        ADD_FAILURE() << "a full stop read under a comma";
    } catch (const core::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1.5' is not a valid floating point value");
    }
    EXPECT_THROW(core::ReadUpper(normal, in, "1e400", ","), core::EOverflow);
    // A correlation coefficient: inside (-1, 1), and drawn as its t value.
    core::Input corr;
    corr.threshold = 0.2;
    corr.parameters = {10, 0};
    corr.correlation = true;
    EXPECT_STREQ(core::ReadUpper(t, corr, "1", ",").message, core::IllegalThresholdMessage);
    const core::UpperReading r = core::ReadUpper(t, corr, "0,5", ",");
    ASSERT_TRUE(r.present);
    EXPECT_NEAR(r.marker, 0.5 * std::sqrt(10 / 0.75), 1e-12);
}

TEST(SmallFigures, FiveDecimalsOfZeroGetSignificantFigures) {
    const Answered run = Calculate("normal", "0", "1", "6");
    EXPECT_EQ(core::ReportPanels(run.result.figures, ",")[2], " >: 0,00000");
    EXPECT_EQ(run.answers.small[2], "(9,8659·10⁻¹⁰)");
    EXPECT_EQ(run.answers.small[1], "(1,9732·10⁻⁹)");
    EXPECT_EQ(run.answers.small[0], "");
    EXPECT_EQ(run.answers.copyCells[2], "9,8659E-10");
    EXPECT_EQ(core::CopyText(run.result, ","), "1,00000\t1,9732E-9\t9,8659E-10");
    EXPECT_EQ(core::CopyText(run.answers.copyCells), core::CopyText(run.result, ","));
    EXPECT_EQ(run.answers.spokenSmall[2], "(9,8659 gange 10 i minus 10)");
    EXPECT_EQ(core::AnswersAnnouncement(run.result.figures, run.answers, ","),
              "<: 1,00000; 2*: 0,00000 (1,9732 gange 10 i minus 9); >: 0,00000 (9,8659 gange 10 "
              "i minus 10)");
    // From its own side, where 1 - P(X < 37) is exactly 0 in doubles.
    const Answered deep = Calculate("normal", "0", "1", "37");
    EXPECT_EQ(deep.result.figures.upper, 0);
    EXPECT_EQ(deep.answers.small[2], "(5,7256·10⁻³⁰⁰)");
    EXPECT_EQ(Calculate("normal", "0", "1", "-37").answers.small[0], "(5,7256·10⁻³⁰⁰)");
    // A figure that shows more than 0,00000, or is 0, gets none.
    EXPECT_EQ(Calculate("normal", "0", "1", "4").answers.small[2], "");
    EXPECT_EQ(Calculate("chi-square", "3", "", "-1").answers.small[0], "");
}

TEST(SmallFigures, WritingsOfTheDigits) {
    EXPECT_EQ(core::SignificantFigure(3.17e-5, ","), "3,1700·10⁻⁵");
    EXPECT_EQ(core::SignificantFigure(9.99996e-7, "."), "1.0000·10⁻⁶");
    EXPECT_EQ(core::SpreadsheetFigure(1.23456e-300, ","), "1,2346E-300");
    EXPECT_EQ(core::SpokenFigure(4.9e-6, ","), "4,9000 gange 10 i minus 6");
}

// The bars' tails summed from their side, against Boost.Math's complements down to 1e-300.
TEST(SmallFigures, BarTailsAgreeWithBoostComplements) {
    struct Case {
        const char* key;
        const char *p1, *p2;
        int k;
        bool upper;      // P(X > k), else P(X < k)
        double expected; // Boost.Math's
    };
    const Binomial b100(100, 0.5);
    const Binomial b1000(1000, 0.3);
    const Poisson p4(4);
    const Poisson p300(300);
    const Case cases[] = {
        {"binomial", "100", "0,5", 90, true, cdf(complement(b100, 90))},
        {"binomial", "100", "0,5", 99, true, cdf(complement(b100, 99))},
        {"binomial", "100", "0,5", 3, false, cdf(b100, 2)},
        {"binomial", "1000", "0,3", 700, true, cdf(complement(b1000, 700))},
        {"binomial", "1000", "0,3", 850, true, cdf(complement(b1000, 850))},
        {"binomial", "1000", "0,3", 20, false, cdf(b1000, 19)},
        // Past the Poisson walk's top, the same step carries on.
        {"Poisson", "4", "", 30, true, cdf(complement(p4, 30))},
        {"Poisson", "4", "", 150, true, cdf(complement(p4, 150))},
        {"Poisson", "300", "", 700, true, cdf(complement(p300, 700))},
        {"Poisson", "300", "", 80, false, cdf(p300, 79)},
    };
    for (const Case& c : cases) {
        const Answered run = Calculate(c.key, c.p1, c.p2, std::to_string(c.k));
        const std::array<double, 3> own = core::OwnSideFigures(run.result);
        ASSERT_GT(c.expected, 1e-300) << c.key << " " << c.p1 << " at " << c.k;
        EXPECT_NEAR(own[c.upper ? 2 : 0] / c.expected, 1, 1e-12)
            << c.key << " " << c.p1 << " at " << c.k;
        // Past the Poisson walk's top the panel shows what lies beyond the top (0,00002 for a
        // mean of 4), which is no figure of five zeros to add to.
        const std::string panel = core::ReportPanels(run.result.figures, ",")[c.upper ? 2 : 0];
        EXPECT_EQ(run.answers.small[c.upper ? 2 : 0].empty(),
                  panel.find("0,00000") == std::string::npos)
            << c.key << " " << c.p1 << " at " << c.k;
    }
}

TEST(Moments, WhereTheyExistAndWhereNot) {
    struct Case {
        const char* key;
        const char *p1, *p2;
        const char *mean, *spread;
    };
    const Case cases[] = {
        {"normal", "10", "2,5", "10,00000", "2,50000"},
        {"t", "1", "", "findes ikke", "findes ikke"},
        {"t", "2", "", "0,00000", "findes ikke"},
        {"t", "3", "", "0,00000", "1,73205"},
        {"chi-square", "4", "", "4,00000", "2,82843"},
        {"F", "5", "2", "findes ikke", "findes ikke"},
        {"F", "5", "4", "2,00000", "findes ikke"},
        {"F", "5", "10", "1,25000", "1,16369"},
        {"binomial", "20", "0,3", "6,00000", "2,04939"},
        {"Poisson", "4", "", "4,00000", "2,00000"},
    };
    for (const Case& c : cases) {
        const Answered run = Calculate(c.key, c.p1, c.p2, "1");
        ASSERT_TRUE(run.answers.hasMoments) << c.key;
        EXPECT_EQ(run.answers.mean.text, c.mean) << c.key << " " << c.p1 << " " << c.p2;
        EXPECT_EQ(run.answers.spread.text, c.spread) << c.key << " " << c.p1 << " " << c.p2;
    }
    EXPECT_EQ(core::MomentLine(Calculate("t", "1", "", "1").answers.mean),
              "Middelværdi: findes ikke");
    // Parameters that define no distribution: no moments, no table, no small figures, whatever
    // figures the panels' formulas gave.
    for (const auto& [key, p1, p2] : {std::tuple{"normal", 0.0, 0.0},
                                      {"normal", 1.0, -2.0},
                                      {"t", 0.0, 0.0},
                                      {"F", 3.0, -1.0},
                                      {"chi-square", -4.0, 0.0},
                                      {"binomial", 10.0, 1.5},
                                      {"binomial", -1.0, 0.5},
                                      {"Poisson", -2.0, 0.0}}) {
        core::Result r;
        r.distribution = &core::DistributionNamed(key);
        r.input.parameters = {p1, p2};
        r.figures = {0, 0, 1e-9, true};
        const core::Answers a = core::MoreAnswers(r, {}, "0", "", ",");
        EXPECT_FALSE(a.hasMoments) << key << " " << p1 << " " << p2;
        EXPECT_TRUE(a.table.empty()) << key;
        EXPECT_EQ(a.small[0], "") << key;
        EXPECT_TRUE(std::isnan(core::OwnSideFigures(r)[2])) << key;
    }
}

TEST(Table, RowsAreTheBarsOwn) {
    const Answered run = Calculate("binomial", "20", "0,3", "4");
    const auto& table = run.answers.table;
    ASSERT_EQ(table.size(), 17u);
    EXPECT_EQ(table.front().k, 0);
    EXPECT_EQ(table.back().k, 16);
    const core::TableRow& four = table[4];
    EXPECT_EQ(four.cells, (std::array<std::string, 4>{"4", "0,13042", "0,23751", "0,89291"}));
    for (const core::TableRow& row : table) {
        EXPECT_EQ(row.threshold, row.k == 4);
        // The same walk and the same sums as the panels at that threshold.
        const core::Figures at =
            Calculate("binomial", "20", "0,3", std::to_string(row.k)).result.figures;
        const core::Figures next =
            Calculate("binomial", "20", "0,3", std::to_string(row.k + 1)).result.figures;
        EXPECT_EQ(row.equal, at.middle) << row.k;
        EXPECT_EQ(row.atMost, next.lower) << row.k;
        EXPECT_NEAR(row.atLeast, 1 - at.lower, 1e-14) << row.k;
    }
    EXPECT_EQ(
        core::TableText(run.answers).rfind("k\tP(X = k)\tP(X ≤ k)\tP(X ≥ k)\n0\t0,00080\t", 0), 0u);
    EXPECT_NE(core::TableHtml(run.answers).find("<th>P(X ≤ k)</th>"), std::string::npos);
    EXPECT_NE(core::TableHtml(run.answers).find("<tr><td>4</td><td>0,13042</td>"),
              std::string::npos);
}

TEST(Table, PoissonRowsGoOnPastTheBarsAndStopAtFiveDecimals) {
    // μ = 0,5: the bars end at 4, P(6) = 1,3e-5 still shows, P(7) = 9,4e-7 does not.
    const Answered run = Calculate("Poisson", "0,5", "", "9");
    ASSERT_EQ(run.answers.table.size(), 7u);
    EXPECT_EQ(run.answers.table.back().cells[1], "0,00001");
    EXPECT_FALSE(run.answers.table.back().threshold);
    // Far more values than rows: the table holds only what five decimals show.
    const Answered wide = Calculate("binomial", "100000000", "0,0000001", "10");
    EXPECT_LT(wide.answers.table.size(), 100u);
    for (const core::TableRow& row : wide.answers.table)
        EXPECT_NE(row.cells[1], "0,00000");
}

TEST(Table, OverflowEndsAsTheCalculationDoes) {
    core::Result r;
    r.distribution = &core::DistributionNamed("binomial");
    r.input.parameters = {1030, 0.5};
    EXPECT_THROW(core::MoreAnswers(r, {}, "1", "", ","), core::EOverflow);
}

} // namespace
