// The unit against a second, independent evaluation of the same algorithms (reference.h).
// Both follow the same series, fractions, constants and convergence tests, so they agree to
// rounding; a changed constant, a different stopping step, a switch taken on the other side
// of its tie or a factor in another place shows up many orders of magnitude above that.
//
// A probability the unit forms as 1 - X has an absolute, not a relative, rounding error, so a
// probability is compared relative to the larger of itself and its complement.
#include "reference.h"
#include "stats/density.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

constexpr double Agreement = 1e-13;

class Comparison {
public:
    // kind: how the difference is scaled.
    enum Kind { Probability, Positive, Logarithm };
    Comparison(const char* what, Kind kind) : what_(what), kind_(kind) {}

    void Add(double unit, reference::Real expected, double p1, double p2 = NAN, double p3 = NAN) {
        ++count_;
        reference::Real scale = std::fabs(expected);
        if (kind_ == Probability)
            scale = std::max(scale, std::fabs(1 - expected));
        else if (kind_ == Logarithm)
            scale = std::max(scale, reference::Real(1));
        const double difference = static_cast<double>(std::fabs(unit - expected) / scale);
        // A NaN on either side is the worst of all and stays so.
        if (!std::isnan(worst_) && !(difference <= worst_)) {
            worst_ = difference;
            std::ostringstream where;
            where.precision(17);
            where << "(" << p1 << ", " << p2 << ", " << p3 << "): unit " << unit << ", reference "
                  << static_cast<double>(expected);
            worstAt_ = where.str();
        }
    }
    void Verify() const {
        EXPECT_GT(count_, 0) << what_;
        EXPECT_LE(worst_, Agreement)
            << what_ << " over " << count_ << " points, worst at " << worstAt_;
    }

private:
    const char* what_;
    Kind kind_;
    long count_ = 0;
    double worst_ = 0;
    std::string worstAt_;
};

TEST(Reference, LnGamma) {
    Comparison check("LNGAMMA", Comparison::Logarithm);
    for (int i = 1; i <= 6000; ++i)
        check.Add(LNGAMMA(i * 0.05), reference::LnGamma(i * 0.05), i * 0.05);
    for (double x : {1e-3, 1e3, 1e5, 5e6})
        check.Add(LNGAMMA(x), reference::LnGamma(x), x);
    check.Verify();
}

TEST(Reference, GammaP) {
    Comparison check("GAMMP", Comparison::Probability);
    for (int i = 1; i <= 240; ++i) {
        const double a = i * 0.25;
        for (int j = 0; j <= 800; ++j) {
            const double x = j * 0.125; // reaches every x = a + 1 exactly
            check.Add(GAMMP(a, x), reference::GammaP(a, x), a, x);
        }
        for (double x : {std::nextafter(a + 1, 0.0), std::nextafter(a + 1, 1e9)})
            check.Add(GAMMP(a, x), reference::GammaP(a, x), a, x);
    }
    check.Verify();
}

TEST(Reference, ErrorFunctionAndNormalCdf) {
    Comparison erf("ERRFUNC", Comparison::Probability);
    for (int i = -800; i <= 800; ++i)
        erf.Add(ERRFUNC(i / 128.0), reference::Erf(i / 128.0), i / 128.0);
    Comparison normal("NORMALP", Comparison::Probability);
    for (double mean : {-3.0, 0.0, 2.5, 100.0})
        for (double sd : {0.1, 1.0, 2.0, 15.0})
            for (int i = -800; i <= 800; ++i) {
                const double x = mean + i * 0.01 * sd;
                normal.Add(NORMALP(x, mean, sd), reference::NormalP(x, mean, sd), x, mean, sd);
            }
    erf.Verify();
    normal.Verify();
}

TEST(Reference, ChiSquareCdf) {
    Comparison check("CHISQP", Comparison::Probability);
    for (int df = 1; df <= 120; ++df)
        for (int i = 0; i * 0.125 <= df + 10 * std::sqrt(2.0 * df) + 10; ++i) {
            const double x = i * 0.125;
            check.Add(CHISQP(x, df), reference::ChiSquareP(x, df), x, df);
        }
    check.Verify();
}

TEST(Reference, BetaI) {
    Comparison check("BETAI", Comparison::Probability);
    for (int i = 1; i <= 60; ++i)
        for (int j = 1; j <= 60; ++j) {
            const double a = i * 0.5, b = j * 0.5;
            // Every multiple of 1/64, among them the switch point where a = b.
            for (int k = 0; k <= 64; ++k)
                check.Add(BETAI(a, b, k / 64.0), reference::BetaI(a, b, k / 64.0), a, b, k / 64.0);
            const double tie = (a + 1) / (a + b + 2);
            for (double x : {tie, std::nextafter(tie, 0.0)})
                check.Add(BETAI(a, b, x), reference::BetaI(a, b, x), a, b, x);
        }
    for (double a : {0.01, 0.1, 0.3})
        for (double b : {0.01, 0.1, 0.3, 5.0})
            for (int k = 1; k < 64; ++k)
                check.Add(BETAI(a, b, k / 64.0), reference::BetaI(a, b, k / 64.0), a, b, k / 64.0);
    check.Verify();
}

TEST(Reference, StudentCdf) {
    Comparison check("STUDENTP", Comparison::Probability);
    for (int df = 1; df <= 150; df += df < 40 ? 1 : 10)
        for (int i = -1000; i <= 1000; ++i)
            check.Add(STUDENTP(i * 0.01, df), reference::StudentP(i * 0.01, df), i * 0.01, df);
    check.Verify();
}

TEST(Reference, FisherCdf) {
    Comparison check("FISHERP", Comparison::Probability);
    for (int df1 = 1; df1 <= 40; df1 += df1 < 10 ? 1 : 3)
        for (int df2 = 1; df2 <= 40; df2 += df2 < 10 ? 1 : 3)
            for (int i = 0; i <= 160; ++i) {
                const double x = i / 16.0;
                check.Add(FISHERP(x, df1, df2), reference::FisherP(x, df1, df2), x, df1, df2);
            }
    check.Verify();
}

TEST(Reference, Densities) {
    Comparison normal("NORMALDENS", Comparison::Positive);
    for (double mean : {-3.0, 0.0, 100.0})
        for (double sd : {0.1, 1.0, 15.0}) {
            SETNORMAL(mean, sd);
            for (int i = -300; i <= 300; ++i) {
                const double x = mean + i * 0.02 * sd;
                normal.Add(NORMALDENS(x), reference::NormalDensity(x, mean, sd), x, mean, sd);
            }
        }
    Comparison student("STUDENTDENS", Comparison::Positive);
    for (int df = 1; df <= 150; ++df) {
        SETSTUDENT(df);
        for (int i = -300; i <= 300; ++i)
            student.Add(STUDENTDENS(i * 0.02), reference::StudentDensity(i * 0.02, df), i * 0.02,
                        df);
    }
    Comparison chi("CHISQDENS", Comparison::Positive);
    for (int df = 1; df <= 150; ++df) {
        SETCHISQ(df);
        for (int i = 1; i <= 200; ++i) {
            const double x = i * 0.01 * (df + 20);
            chi.Add(CHISQDENS(x), reference::ChiSquareDensity(x, df), x, df);
        }
    }
    Comparison fisher("FISHERDENS", Comparison::Positive);
    for (int df1 = 1; df1 <= 40; ++df1)
        for (int df2 = 1; df2 <= 40; ++df2) {
            SETFISHER(df1, df2);
            for (int i = 1; i <= 60; ++i)
                fisher.Add(FISHERDENS(i * 0.05), reference::FisherDensity(i * 0.05, df1, df2),
                           i * 0.05, df1, df2);
        }
    normal.Verify();
    student.Verify();
    chi.Verify();
    fisher.Verify();
}

} // namespace
