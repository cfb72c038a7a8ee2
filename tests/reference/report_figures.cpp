// Writes the expected reports of tests/reference/cases.tsv and of the window tests' own tables
// from independent sources, so that the literal figures there can be made again: Boost.Math's
// distributions for the curves, and the binomial probability function through lgamma in long
// double for the huge binomial cases. Each line is the three panels as the status bar shows them.
//
//   build/tests/reference/report_figures
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

namespace bm = boost::math;

void Curve(const char* name, double lower) {
    const double upper = 1 - lower;
    std::printf("%-26s \" <: %7.5f\", \" 2*: %7.5f\", \" >: %7.5f\"\n", name, lower,
                2 * std::min(lower, upper), upper);
}

// P(X = k) for X binomial(n, p), through lgamma in long double.
long double BinomialAt(long double n, long double p, long double k) {
    return std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1) +
                    k * std::log(p) + (n - k) * std::log1p(-p));
}

// The values far enough from k on either side that the rest weigh nothing in five decimals.
void Binomial(const char* name, long double n, long double p, long double k) {
    const long double sd = std::sqrt(n * p * (1 - p));
    long double lower = 0, upper = 0;
    for (long double i = std::max(0.0L, std::floor(k - 60 * sd - 60)); i < k; ++i)
        lower += BinomialAt(n, p, i);
    for (long double i = k + 1; i <= std::min(n, k + 60 * sd + 60); ++i)
        upper += BinomialAt(n, p, i);
    std::printf("%-26s \" <: %7.5f\", \" = : %7.5f\", \" >: %7.5f\"\n", name,
                static_cast<double>(lower), static_cast<double>(BinomialAt(n, p, k)),
                static_cast<double>(upper));
}

double TFromR(double r, int df) {
    return r * std::sqrt(df / (1 - r * r));
}

} // namespace

int main() {
    Curve("normal 1.96", bm::cdf(bm::normal(0, 1), 1.96));
    Curve("normal mean 10 sd 2", bm::cdf(bm::normal(10, 2), 13.0));
    Curve("normal at its mean", bm::cdf(bm::normal(4, 3), 4.0));
    Curve("t df 10", bm::cdf(bm::students_t(10), 2.0));
    Curve("t from r = 0.5, df 10", bm::cdf(bm::students_t(10), TFromR(0.5, 10)));
    Curve("t from r = 0.999", bm::cdf(bm::students_t(10), TFromR(0.999, 10)));
    Curve("t from r = -0.999", bm::cdf(bm::students_t(10), TFromR(-0.999, 10)));
    Curve("t df 342", bm::cdf(bm::students_t(342), 0.0));
    Curve("chi-square df 1", bm::cdf(bm::chi_squared(1), 3.84));
    Curve("chi-square df 18", bm::cdf(bm::chi_squared(18), 20.0));
    Curve("chi-square below 0", 0);
    Curve("chi-square at 0", bm::cdf(bm::chi_squared(4), 0.0));
    Curve("F 2, 10", bm::cdf(bm::fisher_f(2, 10), 3.0));
    Curve("F 1, 5", bm::cdf(bm::fisher_f(1, 5), 1.5));
    Curve("F below 0", 0);
    // Corr.C. ticked: the threshold stays a threshold for all but t.
    Curve("Corr.C. normal", bm::cdf(bm::normal(0, 1), 0.5));
    Curve("Corr.C. chi-square", bm::cdf(bm::chi_squared(2), 3.0));
    Binomial("binomial 2147483647 1-1e-9", 2147483647.0L, 0.999999999L, 2147483645.0L);
    Binomial("binomial 2147483647 1e-9", 2147483647.0L, 1e-9L, 3.0L);
    return 0;
}
